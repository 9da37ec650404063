#pragma once
// The one place that picks the images an effect plays on.

#include "app/TfrmVorlume.h"

template <typename Run>
void TfrmVorlume::WithImages(Run&& run) {
    if (PlaysInColour()) {
        run(WorkingPlanes, BackgroundPlanes);
    } else {
        run(DXDIB1.DIB, Background.DIB);
    }
}
