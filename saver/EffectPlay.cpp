#include "saver/EffectPlay.h"

#include <stdexcept>

#include "app/FreshStart.h"
#include "app/TfrmVorlume.h"
#include "core/RandomBelow.h"

void PlayEffect(const BuildVariant& build, const std::string& button, const PlayPicture& picture,
                uint32_t seed, DisplayPort& display, ApplicationPort& application) {
    StartFresh();
    TfrmVorlume form(build, application);
    if (!picture.colour.Empty()) {
        form.SetPicture(picture.colour);
    } else if (!picture.grey.Empty()) {
        form.SetPicture(picture.grey);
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
