#include "saver/wayland/PlayOnSurface.h"

#include <QImage>
#include <QSize>
#include <algorithm>
#include <chrono>

#include "app/ApplicationPort.h"
#include "app/StopRequested.h"
#include "saver/DefaultPixelSize.h"
#include "saver/EffectPlay.h"
#include "saver/HeldAfterEarlyEnd.h"
#include "saver/PictureSource.h"
#include "saver/PlayPictureOf.h"
#include "saver/SaverRun.h"
#include "saver/SaverSignals.h"
#include "saver/wayland/SaverSurface.h"
#include "saver/wayland/WaylandDisplay.h"

namespace {

using Clock = std::chrono::steady_clock;

// The effects' message processing: the surface's events, the signals, and
// the cycle's end, which stops a running effect as a close would.
class SurfaceApplication : public ApplicationPort {
public:
    SurfaceApplication(SaverSurface& surface, WaylandDisplay& display)
        : surface_(surface), display_(display) {}

    void StartCycle(Clock::time_point end) {
        end_ = end;
        restart_ = false;
    }
    // The cycle ends at `end` at the latest.
    void EndCycleBy(Clock::time_point end) { end_ = std::min(end_, end); }

    void ProcessMessages() override {
        const SaverSurface::Happenings happened = surface_.Poll();
        if (happened.gone || EndingSignalArrived()) {
            Terminate();
        }
        // A new size (or scale) of the surface: the effect anew at its size.
        restart_ = restart_ || happened.resized;
        if (ending_ || restart_ || CycleOver()) {
            StopRequested = true;
        }
    }
    void Terminate() override {
        ending_ = true;
        display_.ShutDown();
    }
    [[nodiscard]] bool Terminated() const override { return ending_; }

    [[nodiscard]] bool CycleOver() const { return Clock::now() >= end_; }
    [[nodiscard]] bool Restart() const { return restart_; }

private:
    SaverSurface& surface_;
    WaylandDisplay& display_;
    Clock::time_point end_;
    bool ending_ = false;
    bool restart_ = false;
};

}  // namespace

int PlayOnSurface(const BuildVariant& build, const SaverOptions& options, uint32_t seed,
                  WaylandConnection& connection, SaverSurface& surface, PictureSource& pictures) {
    // Unless given, chosen from the surface's size anew at each start: an
    // output may first be shown at its first mode and then set up.
    const auto pixelSize = [&] {
        const QSize area = surface.Size();
        return options.pixelSize.value_or(DefaultPixelSize(area.width(), area.height()));
    };
    int n = pixelSize();
    // The first picture read before anything is shown: bad input shows nothing.
    QImage picture = pictures.Next(PlaySize(surface.Size(), n));
    WaylandDisplay display(connection, surface, PlaySize(surface.Size(), n), n);
    SurfaceApplication application(surface, display);
    const auto cycle = std::chrono::seconds(options.cycleSeconds);
    const auto count = static_cast<uint32_t>(options.effects.size());
    for (uint32_t place = 0;;) {
        display.SetPictureSize(PlaySize(surface.Size(), n), n);
        application.StartCycle(Clock::now() + cycle);
        // Every effect replayable on its own: seeded by its place in the sequence.
        PlayEffect(build, options.effects[place % count], PlayPictureOf(picture), seed + place,
                   display, application);
        // An effect that ended early holds its last frame a while.
        application.EndCycleBy(Clock::now() + HeldAfterEarlyEnd(cycle));
        while (!application.Terminated() && !application.Restart() && !application.CycleOver()) {
            display.Hold();
            application.ProcessMessages();
        }
        if (application.Terminated()) {
            return 0;
        }
        if (!application.Restart()) {
            ++place;
        }
        n = pixelSize();
        picture = pictures.Next(PlaySize(surface.Size(), n));
    }
}
