// "ink" drops black spots on whatever is shown and lets every dark pixel eat
// into its neighbours, pass after pass, until the ink settles.

#include "app/TfrmVorlume.h"
#include "app/WithImages.h"
#include "app/WorkingImage.h"
#include "effects/Ink.h"

void TfrmVorlume::InkClick(TObject* /*Sender*/) {
    StartEffectRun();
    WithImages([this](auto& image, const auto& picture) {
        SizeLike(image, picture);
        DropInkSpots(image, picture.Width(), picture.Height());
        // In colour a pass is done only when no plane met a pixel that is dark
        // but not yet black: a plane that settled goes on with the others.
        for (;;) {
            const bool done = InkPass(image);
            if (EndFrame() || done) {
                return;
            }
        }
    });
}
