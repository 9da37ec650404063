#pragma once
// Plays a script on the program's own main window, handlers and main loop:
// the actions become input in the application's queue, timed by the calls
// of PresentFrame, and every frame the display shows is handed on.

#include <QImage>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/script/RecorderScript.h"

struct BuildVariant;

struct ScriptRunSettings {
    const BuildVariant* build = nullptr;  // the build whose window plays the script
    bool show = false;                    // a paced window that stays open after the script
    bool hidden = false;  // the window is never put on a screen, even where there is one
    int64_t maxPresentCalls = 100000;
    // In place of the stored picture, of any size: 8-bit grey, or RGB32 for a
    // run in colour. Null keeps the stored one. The display area starts at
    // the picture's size, as if resized to it before the script.
    const QImage* picture = nullptr;
    uint32_t seed = 0;  // where the random source starts; 0 as the program
    // Where the program's error messages go, a line each; empty: standard error.
    std::function<void(const std::string& line)> writeError;
};

// Returns false when the frame could not be recorded: the run then closes.
using ShownFrameSink = std::function<bool(const QImage& shown)>;

// Call on the user-interface thread once the QApplication exists. Returns
// the main loop's exit status.
int RunScript(std::vector<ScriptAction> actions, const ScriptRunSettings& settings,
              const ShownFrameSink& onShown);
