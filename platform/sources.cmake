set(VORLUME_PLATFORM_PIXEL_SOURCES
  platform/TDIB.h platform/TDIB.cpp
  platform/DibReader.h platform/DibReader.cpp
  platform/CodeForm.h platform/CodeForm.cpp
  platform/WidenPixels.h platform/WidenPixels.cpp
)
set(VORLUME_PLATFORM_WINDOW_SOURCES
  platform/TDXDIB.h
  platform/ErrorBox.h platform/ErrorBox.cpp
  platform/VBlankClock.h platform/VBlankClock.cpp
  platform/LargeStack.h platform/LargeStack.cpp
  platform/TApplication.h platform/TApplication.cpp
  platform/DisplayImage.h platform/DisplayImage.cpp
  platform/XcbPresenter.h platform/XcbPresenter.cpp
  platform/TDXDraw.h platform/TDXDraw.cpp
)

# The display's direct path to an X server.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VORLUME_XCB REQUIRED IMPORTED_TARGET xcb xcb-shm)
set(VORLUME_PLATFORM_WINDOW_LIBRARIES PkgConfig::VORLUME_XCB)
