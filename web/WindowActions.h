#pragma once
// A script's action, or the page's input of the same kind, performed on the
// window as the desktop window performs the user's: the mouse in the display
// area's image pixels, a resize giving the display area its new size, a
// close shutting the display down before the window's own handler runs.

#include "app/TfrmVorlume.h"
#include "app/script/RecorderScript.h"
#include "web/WebDisplay.h"

void PerformOnWindow(TfrmVorlume& form, WebDisplay& display, const ScriptAction& action);
