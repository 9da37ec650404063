#pragma once
// The processes that play on the outputs, one each: this program run again
// with the same arguments and --output NAME. The effects' state is one scene
// a process, so each output needs a process of its own.

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Set in a player's environment: the process that follows the outputs tells
// of the display's end, once for all its players.
inline constexpr const char* PlayerVariable = "VORLUME_SAVER_PLAYER";

class OutputPlayers {
public:
    // The arguments every player gets before its --output.
    explicit OutputPlayers(std::vector<std::string> arguments);
    // Stops those still running.
    ~OutputPlayers();
    OutputPlayers(const OutputPlayers&) = delete;
    OutputPlayers& operator=(const OutputPlayers&) = delete;

    // Starts the output's player; throws WaylandError when it cannot.
    void Start(uint32_t global, const std::string& name);
    // Ends the output's player and waits for it.
    void Stop(uint32_t global);
    void StopAll();

    // A player that ended by itself: its exit status (128 + the signal's
    // number when a signal ended it).
    struct Ended {
        uint32_t global;
        int status;
    };
    // The first of those that have ended since, waiting for none.
    std::optional<Ended> Reap();

    [[nodiscard]] bool Empty() const { return running_.empty(); }

private:
    std::vector<std::string> arguments_;
    std::map<uint32_t, pid_t> running_;
};
