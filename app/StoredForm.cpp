/*
 * Keeps the panel's buttons as one table tying each window member to its name, place, caption and
 * click handler. TfrmVorlume walks it to name its buttons, to find one by name and to dispatch a
 * click, so a button without a row gets no name and its click does nothing.
 */
#include "app/StoredForm.h"

#include <array>

#include "app/TfrmVorlume.h"

namespace StoredForm {

std::span<const ButtonSetting> Buttons() {
    // Static, because the returned span only points at the rows. The size must match them: a
    // missing row would leave null member pointers for those walks to follow.
    static const std::array<ButtonSetting, 11> buttons{{
        {&TfrmVorlume::Distort2, "Distort2", 228, 3, 45, 25, "distort2", 5,
         &TfrmVorlume::Distort2Click, false},
        {&TfrmVorlume::Distort, "Distort", 183, 3, 45, 25, "distort", 4, &TfrmVorlume::DistortClick,
         false},
        {&TfrmVorlume::Rotate, "Rotate", 138, 3, 45, 25, "rotate", 3, &TfrmVorlume::RotateClick,
         false},
        {&TfrmVorlume::Fade3, "Fade3", 93, 3, 45, 25, "fade3", 2, &TfrmVorlume::Fade3Click, false},
        {&TfrmVorlume::Fade2, "Fade2", 48, 3, 45, 25, "fade2", 1, &TfrmVorlume::Fade2Click, false},
        {&TfrmVorlume::Fade1, "Fade1", 3, 3, 45, 25, "fade1", 0, &TfrmVorlume::Fade1Click, false},
        {&TfrmVorlume::Ink, "Ink", 3, 28, 45, 25, "ink", 6, &TfrmVorlume::InkClick, false},
        {&TfrmVorlume::Reset, "Reset", 228, 28, 45, 25, "reset", 9, &TfrmVorlume::ResetClick, true},
        {&TfrmVorlume::Water, "Water", 48, 28, 45, 25, "water", 7, &TfrmVorlume::WaterClick, false},
        {&TfrmVorlume::Rain, "Rain", 93, 28, 45, 25, "rain", 8, &TfrmVorlume::RainClick, false},
        {&TfrmVorlume::PlayWater, "PlayWater", 138, 28, 90, 25, nullptr, 10,
         &TfrmVorlume::PlayWaterClick, false},
    }};
    return buttons;
}

// The views point at string literals, so they outlive the vector.
std::vector<std::string_view> ButtonNames() {
    std::vector<std::string_view> names;
    for (const ButtonSetting& setting : Buttons()) {
        names.emplace_back(setting.name);
    }
    return names;
}

}  // namespace StoredForm
