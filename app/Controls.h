#pragma once
// The window's controls as its logic sees them: names and captions, no
// toolkit. The platform shows a real control for each and hands the handle
// to the handlers as their sender.

#include <string>

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

class TComponent : public TObject {
public:
    std::string Name;  // the component's name: "Fade1", "DXDraw1", ...
};

class TPanel : public TComponent {};

class TButton : public TComponent {
public:
    // As stored: "&&" shows one ampersand.
    std::string Caption;
};

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// The modifier keys and mouse buttons held during a mouse event.
enum TShiftStateFlag : unsigned {
    ssShift = 1U << 0,
    ssAlt = 1U << 1,
    ssCtrl = 1U << 2,
    ssLeft = 1U << 3,
    ssRight = 1U << 4,
    ssMiddle = 1U << 5,
};
using TShiftState = unsigned;

enum class TCloseAction { caNone, caHide, caFree, caMinimize };
