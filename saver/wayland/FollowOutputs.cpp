#include "saver/wayland/FollowOutputs.h"

#include <QImage>
#include <algorithm>
#include <optional>

#include "saver/PictureSource.h"
#include "saver/SaverSignals.h"
#include "saver/wayland/OutputPlayers.h"
#include "saver/wayland/OutputRoster.h"
#include "saver/wayland/WaylandConnection.h"

namespace {

// How often the players' ends and the signals are looked at meanwhile.
constexpr int LookMs = 100;

// The roster told of the outputs the connection knows, their names included.
void Announce(const WaylandConnection& connection, OutputRoster& roster, OutputPlayers& players) {
    for (const auto& output : connection.Outputs()) {
        roster.Add(output->Global());
        if (output->Described()) {
            if (const auto name = roster.Name(output->Global(), output->Name())) {
                players.Start(output->Global(), *name);
            }
        }
    }
}

}  // namespace

int FollowOutputs(const SaverOptions& options, const std::vector<std::string>& arguments) {
    WaylandConnection connection;
    connection.RequireLayerShell();
    // A missing picture is told once, here, rather than by every player.
    const PictureSource checked(options, 0, QImage());
    OutputRoster roster;
    OutputPlayers players(arguments);
    connection.OnOutputRemoved([&](uint32_t global) {
        if (roster.Remove(global)) {
            players.Stop(global);
        }
    });
    while (!EndingSignalArrived()) {
        Announce(connection, roster, players);
        while (const std::optional<OutputPlayers::Ended> ended = players.Reap()) {
            // Kept in the roster: an output is played on once, not again.
            // A player that found the display gone said nothing: this says it.
            connection.Roundtrip();
            // A player's failure ends the show, having said why. One that
            // ended with 0 while its output is there was ended by the
            // overlay's input, which ends the show on every output; one whose
            // output went away leaves the others playing.
            const bool outputThere = std::ranges::any_of(
                connection.Outputs(),
                [&](const auto& output) { return output->Global() == ended->global; });
            if (ended->status != 0 || (options.layer == SaverLayer::Overlay && outputThere)) {
                return ended->status;
            }
        }
        connection.Dispatch(LookMs);
    }
    return 0;
}
