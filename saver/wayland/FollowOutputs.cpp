#include "saver/wayland/FollowOutputs.h"

#include <QImage>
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
            // The overlay's input ends the show on every output; a player's
            // failure ends it too, having said why. A background player whose
            // output went away ends with 0, and the others play on.
            if (ended->status != 0 || options.layer == SaverLayer::Overlay) {
                // A player that found the display gone said nothing: this says it.
                connection.Roundtrip();
                return ended->status;
            }
        }
        connection.Dispatch(LookMs);
    }
    return 0;
}
