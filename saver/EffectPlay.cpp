#include "saver/EffectPlay.h"

#include <algorithm>
#include <stdexcept>

#include "app/FreshStart.h"
#include "app/TfrmVorlume.h"
#include "core/RandomBelow.h"

void PlayEffect(const BuildVariant& build, const std::string& button, const PlayPicture& picture,
                uint32_t seed, DisplayPort& display, ApplicationPort& application) {
    StartFresh();
    TfrmVorlume form(build, application);
    TDIB& stored = form.Background.DIB;
    if (picture.Stored()) {
        // As it is.
    } else if (picture.Width() != stored.Width() || picture.Height() != stored.Height()) {
        throw std::invalid_argument("the picture is not of the stored picture's size");
    } else if (picture.colour.Empty()) {
        stored.ColorTable() = picture.grey.ColorTable();
        for (int y = 0; y < stored.Height(); ++y) {
            std::copy_n(picture.grey.ScanLine(y), stored.Width(), stored.ScanLine(y));
        }
    } else {
        form.BackgroundPlanes = picture.colour;
    }
    // After the window's creation, which draws nothing at random.
    RandomState = seed;
    form.DXDraw1.Attach(&display);
    TButton* clicked = form.ButtonNamed(button);
    if (clicked == nullptr) {
        throw std::invalid_argument("no effect " + button);
    }
    // The working image set anew to the picture: ink spreads over what is shown.
    form.Click(form.Reset);
    form.Click(*clicked);
}
