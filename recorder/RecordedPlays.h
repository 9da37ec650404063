#pragma once
// The recording of a script's play. A colour GIF needs its one palette
// before its first frame, and holding a long run's frames is out of the
// question, so the script is played twice: the first play only gathers the
// palette's sample and each frame's key, the second records, and must show
// the same frames. A grey run stops its first play at the first frame.

#include <QImage>
#include <functional>

#include "recorder/FrameRecorder.h"
#include "recorder/ScriptRunner.h"

// Plays the script from a fresh start and returns the main loop's exit
// status; the first of two plays shows no window.
using PlayScript = std::function<int(bool firstOfTwo, const ShownFrameSink& onShown)>;

// Whether a run writes a GIF and plays in colour, so that it needs a first
// play: only a colour picture of the user's (RGB32) plays in colour.
bool NeedsFirstPlay(const RecorderOptions& options, const QImage& picture);

// Plays once, or twice when firstPlay; then completes the recorder's
// outputs. Throws std::runtime_error when an output fails, or when the two
// plays differ, in which case no file is completed.
int RecordPlays(FrameRecorder& recorder, bool firstPlay, const PlayScript& play);
