/*
 * Holds one constant table that ties each button's settings to its TButton member and click
 * handler, and derives two name lists from it. Buttons() is the source for both: ButtonNames()
 * keeps the row order, while ListedButtonNames() sorts pointers to the rows and leaves the table
 * as it is. Each call builds a new list, but its views point to the names stored as literals.
 */
#include "app/StoredForm.h"

#include <algorithm>
#include <array>
#include <utility>

#include "app/TfrmVorlume.h"

namespace StoredForm {

std::span<const ButtonSetting> Buttons() {
    // Static, so the span returned here and the row pointers taken from it stay valid after the
    // call. The member pointers are bound to no window, so one table serves every TfrmVorlume.
    static const auto buttons = std::to_array<ButtonSetting>({
        {&TfrmVorlume::Distort2, "Distort2", 228, 3, 45, 25, "distort2", 5,
         &TfrmVorlume::Distort2Click, false, "distort2", 4, true},
        {&TfrmVorlume::Distort, "Distort", 183, 3, 45, 25, "distort", 4, &TfrmVorlume::DistortClick,
         false, "distort", 3, true},
        {&TfrmVorlume::Rotate, "Rotate", 138, 3, 45, 25, "rotate", 3, &TfrmVorlume::RotateClick,
         false, "rotate", 5, true},
        {&TfrmVorlume::Fade3, "Fade3", 93, 3, 45, 25, "fade3", 2, &TfrmVorlume::Fade3Click, false,
         "fade3", 8, true},
        {&TfrmVorlume::Fade2, "Fade2", 48, 3, 45, 25, "fade2", 1, &TfrmVorlume::Fade2Click, false,
         "fade2", 7, true},
        // A uniform field rather than the picture: the saver plays it only when asked.
        {&TfrmVorlume::Fade1, "Fade1", 3, 3, 45, 25, "fade1", 0, &TfrmVorlume::Fade1Click, false,
         "fade1", 9, false},
        {&TfrmVorlume::Ink, "Ink", 3, 28, 45, 25, "ink", 6, &TfrmVorlume::InkClick, false, "ink", 6,
         true},
        {&TfrmVorlume::Reset, "Reset", 228, 28, 45, 25, "reset", 9, &TfrmVorlume::ResetClick, true,
         nullptr, 0, false},
        {&TfrmVorlume::Water, "Water", 48, 28, 45, 25, "water", 7, &TfrmVorlume::WaterClick, false,
         "water", 2, true},
        {&TfrmVorlume::Rain, "Rain", 93, 28, 45, 25, "rain", 8, &TfrmVorlume::RainClick, false,
         "rain", 0, true},
        {&TfrmVorlume::PlayWater, "PlayWater", 138, 28, 90, 25, nullptr, 10,
         &TfrmVorlume::PlayWaterClick, false, "playwater", 1, true},
    });
    return buttons;
}

std::vector<std::string_view> ButtonNames() {
    std::vector<std::string_view> names;
    for (const ButtonSetting& setting : Buttons()) {
        names.emplace_back(setting.name);
    }
    return names;
}

std::vector<std::string_view> ListedButtonNames() {
    std::vector<const ButtonSetting*> listed;
    for (const ButtonSetting& setting : Buttons()) {
        listed.push_back(&setting);
    }
    // Tab orders differ, so the order is whole. std::sort, as the page's
    // standard library has no std::ranges::sort.
    const auto key = [](const ButtonSetting* setting) {
        // False sorts before true, so rows with a saver name come first, and the tab order decides
        // among them. Reset gives (true, 9) and PlayWater (false, 10), so Reset comes last
        // although its tab order is lower.
        return std::pair(setting->saverName == nullptr, setting->tabOrder);
    };
    std::sort(listed.begin(), listed.end(),
              [&key](const ButtonSetting* a, const ButtonSetting* b) { return key(a) < key(b); });
    std::vector<std::string_view> names;
    names.reserve(listed.size());
    for (const ButtonSetting* setting : listed) {
        names.emplace_back(setting->name);
    }
    return names;
}

}  // namespace StoredForm
