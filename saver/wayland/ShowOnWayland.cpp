#include "saver/wayland/ShowOnWayland.h"

#include "saver/wayland/FollowOutputs.h"
#include "saver/wayland/PlayOnOutput.h"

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
    return PlayOnOutput(build, options, seed);
}
