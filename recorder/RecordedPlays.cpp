/*
 * Runs the script through a play callback, feeding its frames first to FirstPlay when asked, then
 * to the recorder; the first play's palette and frame count must reach the recorder before
 * recording begins.
 */
#include "recorder/RecordedPlays.h"

#include <optional>
#include <stdexcept>
#include <utility>

#include "recorder/FirstPlay.h"

bool NeedsFirstPlay(const RecorderOptions& options, const QImage& picture) {
    return !options.gifFile.empty() && picture.format() == QImage::Format_RGB32;
}

int RecordPlays(FrameRecorder& recorder, bool firstPlay, const PlayScript& play) {
    std::optional<ReplayCheck> check;
    if (firstPlay) {
        FirstPlay first;
        play(true, [&first](const QImage& shown) { return first.Add(shown); });
        if (first.Colour()) {
            recorder.UseGifPalette(first.Palette());
            check = std::move(first.Check());
            recorder.KnowTotal(check->Remembered());
        }
    }
    bool unlike = false;
    bool outputFailed = false;  // which Finish reports
    const int status = play(false, [&](const QImage& shown) {
        if (check && !check->Matches(KeyOf(shown))) {
            unlike = true;
            return false;
        }
        outputFailed = !recorder.Add(shown);
        return !outputFailed;
    });
    // A failed output stops the play early, so missing frames then prove no difference, and Finish
    // reports that failure. Throwing here skips Finish, which leaves the outputs uncompleted.
    if (unlike || (check && !outputFailed && !check->EndsAlike())) {
        throw std::runtime_error(check->Failure());
    }
    recorder.Finish();
    return status;
}
