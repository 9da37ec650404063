set(VORLUME_APP_PIXEL_SOURCES
  app/BuildVariant.h
  app/LookupTables.h app/LookupTables.cpp
  app/RandomBelow.h app/RandomBelow.cpp
)
set(VORLUME_APP_WINDOW_SOURCES
  app/StoredForm.h app/StoredForm.cpp
  app/StopRequested.h
  app/TfrmVorlume.h app/TfrmVorlume.cpp
  app/EffectRun.cpp
  app/FadeClicks.cpp
  app/TurnClicks.cpp
  app/InkClick.cpp
  app/WaterScenes.cpp
)
