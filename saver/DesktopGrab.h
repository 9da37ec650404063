#pragma once
// The desktop as it was: XScreenSaver's image helper, which knows the screen
// from before the screensaver covered it, where it is on the PATH and the
// saver draws in a window of the desktop; otherwise the root window's pixels
// as they are now.

#include <QImage>
#include <cstdint>

#include "saver/ImageSettings.h"

struct xcb_connection_t;

// RGB32; null when neither way gives a picture. window: the one the saver
// draws in, which the helper may paint too.
QImage GrabDesktop(xcb_connection_t* connection, uint32_t root, uint32_t window);

// What XScreenSaver's settings choose for its programs that show a picture:
// the desktop as GrabDesktop gives it, or the helper's pick of the desktop or
// a random picture of the settings' folder. Null when they allow neither or
// the helper gives nothing.
QImage XScreenSaverPicture(xcb_connection_t* connection, uint32_t root, uint32_t window,
                           const ImageSettings& settings);
