// vorlume-saver: Vorlume's effects on a whole screen, one after another, as
// an XScreenSaver display program, on the desktop or in a window of its own.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "app/BuildVariant.h"
#include "picture/StoredPicture.h"
#include "saver/DefaultPixelSize.h"
#include "saver/DesktopGrab.h"
#include "saver/ImageSettings.h"
#include "saver/PictureSource.h"
#include "saver/SaverOptions.h"
#include "saver/SaverRun.h"
#include "saver/SaverSignals.h"
#include "saver/SaverWindow.h"
#include "saver/wayland/ShowOnWayland.h"

namespace {

constexpr int ExitBadUsage = 2;
constexpr int ExitFailed = 1;

int Refuse(int status, const char* what) {
    std::fprintf(stderr, "vorlume-saver: %s\n", what);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    SaverOptions options;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    try {
        options = ParseSaverOptions(arguments);
    } catch (const SaverUsageError& error) {
        return Refuse(ExitBadUsage, error.what());
    }
    if (options.help) {
        std::fputs(SaverUsage(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("vorlume-saver %s\n", VORLUME_VERSION);
        return 0;
    }
    const auto seed = options.seed.value_or(
        static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    // Before anything else: XScreenSaver may end the program while it starts.
    CatchEndingSignals();
    try {
        if (ShownOnWayland(options, std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"))) {
            return ShowOnWayland(ThisBuild(), options, arguments, seed);
        }
        SaverWindow window(options);
        QImage grabbed;
        if (options.picture == SaverPicture::Grab) {
            grabbed = GrabDesktop(window.Connection(), window.Root(), window.Window());
        } else if (options.picture == SaverPicture::Stored) {
            // As XScreenSaver's programs that show a picture do; the stored
            // one where its settings allow none, or its helper gives none.
            grabbed = XScreenSaverPicture(window.Connection(), window.Root(), window.Window(),
                                          UsersImageSettings());
            if (!grabbed.isNull()) {
                options.picture = SaverPicture::Grab;
            }
        }
        if (!options.pixelSize) {
            options.pixelSize = DefaultPixelSize(window.Size().width(), window.Size().height());
        }
        PictureSource pictures(options, seed, grabbed, StoredPicture(ThisBuild()));
        // The first picture read before anything is shown: bad input shows nothing.
        QImage first = pictures.Next(PlaySize(window.Size(), *options.pixelSize));
        if (EndingSignalArrived()) {
            return 0;
        }
        window.Show();
        return RunSaver(ThisBuild(), options, seed, window, pictures, std::move(first));
    } catch (const SaverUsageError& error) {
        return Refuse(ExitBadUsage, error.what());
    } catch (const std::exception& error) {
        return Refuse(ExitFailed, error.what());
    }
}
