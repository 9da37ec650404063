#pragma once
// Which outputs a compositor has and which of them a player runs on: the
// bookkeeping of the process that follows the outputs, fed the compositor's
// announcements (an output's global added, its name told, its global
// removed). No Wayland, no Qt.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

class OutputRoster {
public:
    // A wl_output global appeared; it is played on once it has a name.
    void Add(uint32_t global);
    // The output's name arrived: the name to start a player for, the first
    // time an announced output is named; nothing otherwise.
    std::optional<std::string> Name(uint32_t global, const std::string& name);
    // The global went away: the name of the player to stop, when one was
    // started for it.
    std::optional<std::string> Remove(uint32_t global);

    // The outputs played on, by global.
    [[nodiscard]] const std::map<uint32_t, std::string>& Played() const { return played_; }

private:
    std::set<uint32_t> unnamed_;
    std::map<uint32_t, std::string> played_;
};
