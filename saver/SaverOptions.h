#pragma once
// What vorlume-saver's command line asks for, as a plain struct; no Qt, no X.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "picture/PictureFit.h"

// Where the frames go.
enum class SaverTarget {
    OwnWindow,  // a window of its own
    Root,       // XScreenSaver's window when it hands one over, else the root window
    WindowId,   // the window --window-id names
};

enum class SaverPicture { Stored, File, Grab };

// On Wayland, the layer of the compositor's the effects are shown on.
enum class SaverLayer {
    None,        // not a layer: a window of its own, or X
    Background,  // below the windows, as live wallpaper
    Overlay,     // above everything, until the first input
};

struct SaverOptions {
    bool help = false;
    bool version = false;
    SaverTarget target = SaverTarget::OwnWindow;
    uint32_t windowId = 0;
    bool fullscreen = false;
    SaverPicture picture = SaverPicture::Stored;
    std::string picturePath;  // a file or a folder
    PictureFit fit = PictureFit::Cover;
    std::vector<std::string> effects;  // buttons' names, in playing order
    int cycleSeconds = 30;
    std::optional<int> pixelSize;   // none: DefaultPixelSize of the area
    int delayMicroseconds = 16667;  // the pause between frames, as XScreenSaver's hacks take it
    bool showFps = false;           // the frame rate drawn in a corner
    std::optional<uint32_t> seed;   // none: from the clock
    // Wayland's: asked for by name, or by a layer.
    bool wayland = false;
    SaverLayer layer = SaverLayer::None;
    std::string output;  // the one output to show on; empty: every one
};

// Whether the frames go to a Wayland compositor: when asked for, or when the
// environment names a Wayland display and no X one (display and waylandDisplay:
// DISPLAY and WAYLAND_DISPLAY, null when unset).
bool ShownOnWayland(const SaverOptions& options, const char* display, const char* waylandDisplay);

class SaverUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The options in arguments (without the program's name). Throws
// SaverUsageError with one line naming what is wrong.
SaverOptions ParseSaverOptions(const std::vector<std::string>& arguments);

// The effects' names as the command line spells them, in their order of
// play, and the button each names: from the window's table of buttons.
struct SaverEffect {
    const char* name;
    const char* button;
    bool byDefault;  // played when --effects is not given
};
const std::vector<SaverEffect>& SaverEffects();

// What --help prints.
const char* SaverUsage();
