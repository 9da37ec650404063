// The run protocol every effect shares, PresentFrame and "reset".

#include "app/StopRequested.h"
#include "app/TfrmVorlume.h"

bool StopRequested = false;

void TfrmVorlume::StartEffectRun() {
    // Messages handled here see the flag set; the runs around this one never do.
    StopRequested = true;
    application_.ProcessMessages();
    StopRequested = false;
}

bool TfrmVorlume::EndFrame() {
    PresentFrame(DXDIB1.DIB);
    application_.ProcessMessages();
    return StopRequested;
}

void TfrmVorlume::PresentFrame(const TDIB& image) {
    if (DXDraw1.CanDraw()) {
        DXDraw1.PutImage(image);
        DXDraw1.Flip();
    }
    if (OnPresentFrameReturned) {
        OnPresentFrameReturned();
    }
}

void TfrmVorlume::ResetClick(TObject* /*Sender*/) {
    TDIB& image = DXDIB1.DIB;
    const TDIB& picture = Background.DIB;
    image.SetSize(picture.Width(), picture.Height(), picture.BitCount());
    image.Assign(picture);
    PresentFrame(image);
}
