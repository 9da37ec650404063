set(VORLUME_PLATFORM_PIXEL_SOURCES
  platform/TDIB.h platform/TDIB.cpp
  platform/DibReader.h platform/DibReader.cpp
)
set(VORLUME_PLATFORM_WINDOW_SOURCES
)
