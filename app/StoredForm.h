#pragma once
// The window's stored description: every setting of the window, its display
// area, the panel and the buttons, in one readable place. The buttons' table
// is the one list of the effects: their names, captions, script names and
// the saver's names and order all come from it.

#include <span>
#include <string_view>
#include <vector>

#include "app/Controls.h"
#include "core/PictureSize.h"

class TfrmVorlume;

namespace StoredForm {

inline constexpr const char* Caption = "Vorlume";
inline constexpr int ClientWidth = PictureWidth;
inline constexpr int PanelHeight = 56;  // Panel1 keeps it at the bottom edge
inline constexpr int ClientHeight = PictureHeight + PanelHeight;
inline constexpr int DisplayWidth = PictureWidth;  // DXDraw1 at the starting size
inline constexpr int DisplayHeight = PictureHeight;
inline constexpr int FontPixelSize = 11;  // 8 point at 96 pixels per inch
// "MS Sans Serif" where it exists; DejaVu Sans Condensed fits the 45-pixel buttons.
inline constexpr const char* FontFamilies[] = {"MS Sans Serif", "DejaVu Sans Condensed"};

using ClickHandler = void (TfrmVorlume::*)(TObject* Sender);
using ButtonMember = TButton TfrmVorlume::*;

struct ButtonSetting {
    ButtonMember member;
    const char* name;
    int left;
    int top;
    int width;
    int height;
    const char* caption;  // null: the build's own caption
    int tabOrder;
    ClickHandler onClick;
    bool bold;
    // How vorlume-saver plays the button's effect: its name on the saver's
    // command line (null: the saver plays nothing of this button), its place
    // in the saver's order of play from 0, and whether it is played when the
    // command line names no effects.
    const char* saverName;
    int saverPlace;
    bool saverDefault;
};

// The buttons in panel coordinates, in the order the window declares them.
std::span<const ButtonSetting> Buttons();
// Their component names, in the same order: what a script may click.
std::vector<std::string_view> ButtonNames();
// The same names as the texts list them: the buttons that play an effect in
// tab order, then the others.
std::vector<std::string_view> ListedButtonNames();

}  // namespace StoredForm
