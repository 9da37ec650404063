#include "saver/wayland/ShowOnWayland.h"

#include <cstdlib>

#include "saver/wayland/FollowOutputs.h"
#include "saver/wayland/OutputPlayers.h"
#include "saver/wayland/PlayOnOutput.h"
#include "saver/wayland/WaylandError.h"

namespace {

constexpr int ExitFailed = 1;

}  // namespace

int ShowOnWayland(const BuildVariant& build, const SaverOptions& options,
                  const std::vector<std::string>& arguments, uint32_t seed) {
    if (options.layer == SaverLayer::None) {
        throw SaverUsageError(
            "on Wayland only --background or --overlay (a window of its own needs X: set "
            "DISPLAY)");
    }
    if (options.output.empty()) {
        return FollowOutputs(options, arguments);
    }
    try {
        return PlayOnOutput(build, options, seed);
    } catch (const WaylandGone&) {
        if (std::getenv(PlayerVariable) != nullptr) {
            return ExitFailed;  // the process following the outputs says it
        }
        throw;
    }
}
