// "ink" drops black spots on whatever is shown and lets every dark pixel eat
// into its neighbours, pass after pass, until the ink settles.

#include "app/TfrmVorlume.h"
#include "effects/Ink.h"

void TfrmVorlume::InkClick(TObject* /*Sender*/) {
    StartEffectRun();
    TDIB& image = DXDIB1.DIB;
    const TDIB& picture = Background.DIB;
    image.SetSize(picture.Width(), picture.Height(), picture.BitCount());
    DropInkSpots(image, picture.Width(), picture.Height());
    for (;;) {
        const bool done = InkPass(image);
        if (EndFrame() || done) {
            return;
        }
    }
}
