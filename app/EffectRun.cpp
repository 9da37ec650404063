// The run protocol every effect shares, PresentFrame and "reset".

#include "app/StopRequested.h"
#include "app/TfrmVorlume.h"
#include "app/WithImages.h"
#include "app/WorkingImage.h"

// Carries an effect's run from its start handshake through its frames, with StopRequested as the
// flag that nested runs share. StartEffectRun comes first and leaves the flag false; EndFrame then
// shows each frame, handles messages and reports the flag. A click handled there can run a whole
// further effect before the outer one resumes.
bool StopRequested = false;

void TfrmVorlume::StartEffectRun() {
    // Messages handled here see the flag set; the runs around this one never do.
    StopRequested = true;
    application_.ProcessMessages();
    StopRequested = false;
}

bool TfrmVorlume::EndFrame(const FrameChanges& changes) {
    WithImages([&](const auto& image, const auto& /*picture*/) { PresentFrame(image, changes); });
    application_.ProcessMessages();
    // Read after the messages, so a close handled during this frame can end the run before another
    // is drawn.
    return StopRequested;
}

namespace {

template <typename Image>
void Present(DisplayArea& display, const Image& image, const FrameChanges& changes,
             const std::function<void()>& onPresentFrameReturned) {
    if (DisplayPort* port = display.Drawing()) {
        port->PutImage(image, changes);
        port->Flip();
    }
    if (onPresentFrameReturned) {
        onPresentFrameReturned();
    }
}

}  // namespace

void TfrmVorlume::PresentFrame(const TDIB& image, const FrameChanges& changes) {
    Present(DXDraw1, image, changes, OnPresentFrameReturned);
}

void TfrmVorlume::PresentFrame(const ColourPlanes& image, const FrameChanges& changes) {
    Present(DXDraw1, image, changes, OnPresentFrameReturned);
}

// Starts no run: StopRequested keeps its value and no messages are handled here.
void TfrmVorlume::ResetClick(TObject* /*Sender*/) {
    WithImages([this](auto& image, const auto& picture) {
        SizeLike(image, picture);
        CopyPicture(picture, image);
        PresentFrame(image);
    });
}
