set(VORLUME_PLATFORM_PIXEL_SOURCES
  platform/TDIB.h platform/TDIB.cpp
  platform/DibReader.h platform/DibReader.cpp
  platform/CodeForm.h platform/CodeForm.cpp
)
set(VORLUME_PLATFORM_WINDOW_SOURCES
  platform/TDXDIB.h
  platform/ErrorBox.h platform/ErrorBox.cpp
  platform/VBlankClock.h platform/VBlankClock.cpp
  platform/LargeStack.h platform/LargeStack.cpp
  platform/TApplication.h platform/TApplication.cpp
  platform/DisplayImage.h platform/DisplayImage.cpp
  platform/TDXDraw.h platform/TDXDraw.cpp
)
