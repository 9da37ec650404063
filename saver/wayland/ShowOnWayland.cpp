/*
 * Chooses from the options how to play on Wayland and returns the exit status of the way chosen.
 * Without a layer it plays in a window; with a layer but no output name it follows the outputs;
 * with both it plays on that one output. The layer is tested first, so an output name given
 * without a layer is not looked at here.
 */
#include "saver/wayland/ShowOnWayland.h"

#include <QImage>
#include <cstdlib>

#include "picture/StoredPicture.h"
#include "saver/PictureSource.h"
#include "saver/wayland/FollowOutputs.h"
#include "saver/wayland/OutputPlayers.h"
#include "saver/wayland/PlayOnOutput.h"
#include "saver/wayland/PlayOnSurface.h"
#include "saver/wayland/ToplevelSurface.h"
#include "saver/wayland/WaylandConnection.h"
#include "saver/wayland/WaylandError.h"

namespace {

constexpr int ExitFailed = 1;

int PlayInWindow(const BuildVariant& build, const SaverOptions& options, uint32_t seed) {
    WaylandConnection connection;
    // Must come before the surface is made: its constructor uses WmBase() without a null test.
    connection.RequireWmBase();
    PictureSource pictures(options, seed, QImage(), StoredPicture(build));
    // Declared after the connection, so destroyed before it, while the display is still connected.
    ToplevelSurface surface(connection, options.fullscreen);
    return PlayOnSurface(build, options, seed, connection, surface, pictures);
}

}  // namespace

int ShowOnWayland(const BuildVariant& build, const SaverOptions& options,
                  const std::vector<std::string>& arguments, uint32_t seed) {
    if (options.picture == SaverPicture::Grab) {
        throw SaverUsageError("--grab: not on Wayland");  // no screen to read
    }
    if (options.layer == SaverLayer::None) {
        return PlayInWindow(build, options, seed);
    }
    if (options.output.empty()) {
        return FollowOutputs(options, arguments);
    }
    try {
        return PlayOnOutput(build, options, seed);
    } catch (const WaylandGone&) {
        // Only the variable's presence counts, not its value.
        if (std::getenv(PlayerVariable) != nullptr) {
            return ExitFailed;  // the process following the outputs says it
        }
        throw;
    }
}
