#include "saver/SaverRun.h"

#include <algorithm>
#include <chrono>

#include "app/ApplicationPort.h"
#include "app/StopRequested.h"
#include "saver/EffectPlay.h"
#include "saver/HeldAfterEarlyEnd.h"
#include "saver/PictureSource.h"
#include "saver/PlayPictureOf.h"
#include "saver/SaverDisplay.h"
#include "saver/SaverSignals.h"
#include "saver/SaverWindow.h"

namespace {

using Clock = std::chrono::steady_clock;

// TfrmVorlume::SetPicture's largest side.
constexpr int LargestPlayedSide = 32767;

// The effects' message processing: the window's events, the signals, and the
// cycle's end, which stops a running effect as a close would.
class SaverApplication : public ApplicationPort {
public:
    SaverApplication(SaverWindow& window, SaverDisplay& display, int pixelSize)
        : window_(window), display_(display), pixelSize_(pixelSize) {}

    void StartCycle(Clock::time_point end, QSize playing) {
        end_ = end;
        playing_ = playing;
        restart_ = false;
    }
    // The cycle ends at `end` at the latest.
    void EndCycleBy(Clock::time_point end) { end_ = std::min(end_, end); }

    void ProcessMessages() override {
        const SaverWindow::Happenings happened = window_.Poll();
        if (happened.gone || EndingSignalArrived()) {
            Terminate();
        }
        if (!ending_ && (happened.resized || happened.exposed)) {
            display_.Reshown();
        }
        if (happened.resized && PlaySize(window_.Size(), pixelSize_) != playing_) {
            restart_ = true;
        }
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
    // The window's new size asks for pictures of another size.
    [[nodiscard]] bool Restart() const { return restart_; }

private:
    SaverWindow& window_;
    SaverDisplay& display_;
    int pixelSize_;
    Clock::time_point end_;
    QSize playing_;
    bool ending_ = false;
    bool restart_ = false;
};

}  // namespace

QSize PlaySize(QSize area, int pixelSize) {
    // Whole blocks, and a partial last one that the area crops; the scenes'
    // coordinates are 16-bit.
    const auto blocks = [pixelSize](int side) {
        return std::clamp((side + pixelSize - 1) / pixelSize, 1, LargestPlayedSide);
    };
    return {blocks(area.width()), blocks(area.height())};
}

int RunSaver(const BuildVariant& build, const SaverOptions& options, uint32_t seed,
             SaverWindow& window, PictureSource& pictures, QImage first) {
    const int n = options.pixelSize.value();
    constexpr long NsPerMicrosecond = 1000;
    SaverDisplay display(window, PlaySize(window.Size(), n), n,
                         options.delayMicroseconds * NsPerMicrosecond, options.showFps);
    SaverApplication application(window, display, n);
    const auto cycle = std::chrono::seconds(options.cycleSeconds);
    const auto count = static_cast<uint32_t>(options.effects.size());
    QImage picture = std::move(first);
    for (uint32_t place = 0;;) {
        const QSize size = PlaySize(window.Size(), n);
        display.SetPictureSize(size);
        application.StartCycle(Clock::now() + cycle, size);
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
        picture = pictures.Next(PlaySize(window.Size(), n));
    }
}
