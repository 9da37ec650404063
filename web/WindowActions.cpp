/*
 * Turns one action into a call on the form or the display; what first and second mean, a position
 * or a size, depends on its kind.
 */
#include "web/WindowActions.h"

void PerformOnWindow(TfrmVorlume& form, WebDisplay& display, const ScriptAction& action) {
    switch (action.kind) {
        case ScriptActionKind::Click:
            // A name that matches no button gives null, and the click does nothing.
            if (TButton* button = form.ButtonNamed(action.button)) {
                form.Click(*button);
            }
            break;
        case ScriptActionKind::Down:
            form.DXDraw1MouseDown(&form.DXDraw1, TMouseButton::mbLeft, ssLeft, action.first,
                                  action.second);
            break;
        case ScriptActionKind::Move:
            form.DXDraw1MouseMove(&form.DXDraw1, 0, action.first, action.second);
            break;
        case ScriptActionKind::Resize:
            display.Resize(action.first, action.second);
            break;
        case ScriptActionKind::Close:
            // Comes first so that CanDraw is already false while the form handles the close.
            display.ShutDown();
            form.CloseRequested();
            break;
        case ScriptActionKind::Frames:
            break;
    }
}
