set(VORLUME_APP_PIXEL_SOURCES
  app/BuildVariant.h
  app/LookupTables.h app/LookupTables.cpp
  app/RandomBelow.h app/RandomBelow.cpp
)
set(VORLUME_APP_WINDOW_SOURCES
)
