/*
 * Moves a global from unnamed_ to played_ when its name first arrives, so it is never in both sets
 * at once.
 */
#include "saver/wayland/OutputRoster.h"

#include <utility>

void OutputRoster::Add(uint32_t global) {
    // FollowOutputs adds the known outputs on every pass; without this check a played one would be
    // started again.
    if (!played_.contains(global)) {
        unnamed_.insert(global);
    }
}

std::optional<std::string> OutputRoster::Name(uint32_t global, const std::string& name) {
    // A name told again (or for a global never announced) starts nothing.
    if (unnamed_.erase(global) == 0) {
        return std::nullopt;
    }
    played_.emplace(global, name);
    return name;
}

std::optional<std::string> OutputRoster::Remove(uint32_t global) {
    unnamed_.erase(global);
    const auto found = played_.find(global);
    if (found == played_.end()) {
        return std::nullopt;
    }
    std::string name = std::move(found->second);
    played_.erase(found);
    return name;
}
