// The page: the window of the build the page names in its first argument,
// its display area the page's canvas, its buttons and pointer the page's.

#include <emscripten.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/BuildVariant.h"
#include "app/StopRequested.h"
#include "app/StoredForm.h"
#include "app/TfrmVorlume.h"
#include "web/CanvasDisplay.h"
#include "web/PagePicture.h"
#include "web/WebApplication.h"
#include "web/WindowActions.h"

namespace {

// The page's input as it queues it: kind, then two numbers.
enum class PageInput { None = 0, Click, Down, Move, Resize, Close, Picture };

// clang-format off: the bodies are JavaScript.
EM_JS(int, TakePageInput, (int* values), {
    const input = Module.page.takeInput();
    if (!input) return 0;
    HEAP32[values >> 2] = input[1] | 0;
    HEAP32[(values >> 2) + 1] = input[2] | 0;
    return input[0];
});

EM_ASYNC_JS(void, AwaitPageInput, (), { await Module.page.inputArrives(); });

EM_JS(void, AddPageButton,
      (const char* name, const char* caption, int left, int top, int width, int height,
       int tabOrder, int bold),
      {
          Module.page.addButton(UTF8ToString(name), UTF8ToString(caption), left, top, width, height,
                                tabOrder, !!bold);
      });

EM_JS(void, ShowPageMessage, (const char* line), { Module.page.message(UTF8ToString(line)); });

// The picture the page has fitted, RGBA at the stored size, into memory the caller frees.
EM_JS(uint8_t*, TakePagePicture, (), {
    const rgba = Module.page.takePicture();
    if (!rgba) return 0;
    const at = _malloc(rgba.length);
    HEAPU8.set(rgba, at);
    return at;
});
// clang-format on

// The action of each kind of input but a picture, in PageInput's order.
constexpr std::array<ScriptActionKind, 6> ActionKinds{
    ScriptActionKind::Close, ScriptActionKind::Click,  ScriptActionKind::Down,
    ScriptActionKind::Move,  ScriptActionKind::Resize, ScriptActionKind::Close};

ScriptAction ActionOf(PageInput kind, int first, int second) {
    ScriptAction action;
    action.kind = ActionKinds.at(static_cast<std::size_t>(kind));
    action.first = first;
    action.second = second;
    const auto buttons = StoredForm::Buttons();
    if (kind == PageInput::Click && first >= 0 &&
        static_cast<std::size_t>(first) < buttons.size()) {
        action.button = buttons[static_cast<std::size_t>(first)].name;
    }
    return action;
}

}  // namespace

int main(int argc, char** argv) {
    const bool second = argc > 1 && std::string_view(argv[1]) == "second";
    const BuildVariant& build = second ? SecondBuild : FirstBuild;

    CanvasDisplay display;
    TfrmVorlume* window = nullptr;
    bool pictureWaiting = false;
    // Clicks made while a new picture waits and effects run. The running
    // effects play on the old picture to their end, and water scenes never
    // end: they are stopped, and these clicks run from the main loop.
    std::vector<ScriptAction> heldClicks;
    std::function<void(const ScriptAction&)> post;
    WebApplication application(
        [&] {
            int values[2] = {0, 0};
            for (auto kind = static_cast<PageInput>(TakePageInput(values)); kind != PageInput::None;
                 kind = static_cast<PageInput>(TakePageInput(values))) {
                if (kind == PageInput::Picture) {
                    pictureWaiting = true;
                    continue;
                }
                post(ActionOf(kind, values[0], values[1]));
            }
        },
        [](const std::string& line) { ShowPageMessage(line.c_str()); });
    post = [&](const ScriptAction& action) {
        const bool click = action.kind == ScriptActionKind::Click;
        application.Post(
            [&, action, click] {
                if (click && pictureWaiting) {
                    if (application.HandlerDepth() > 1) {
                        StopRequested = true;
                        heldClicks.push_back(action);
                        return;
                    }
                    // A new picture is taken only from the main loop, where no
                    // effect holds the old one.
                    pictureWaiting = false;
                    if (uint8_t* rgba = TakePagePicture()) {
                        UsePicture(*window, rgba);
                        std::free(rgba);
                    }
                }
                PerformOnWindow(*window, display, action);
            },
            click);
    };
    TfrmVorlume form(build, application);
    window = &form;
    form.DXDraw1.Attach(&display);
    for (const StoredForm::ButtonSetting& setting : StoredForm::Buttons()) {
        const TButton& button = form.*setting.member;
        AddPageButton(setting.name, button.Caption.c_str(), setting.left, setting.top,
                      setting.width, setting.height, setting.tabOrder, setting.bold ? 1 : 0);
    }

    while (!application.Terminated()) {
        application.ProcessMessages();
        if (!heldClicks.empty() && !application.Terminated()) {
            // Every effect has stopped: the held clicks start afresh, in order.
            StopRequested = false;
            for (const ScriptAction& click : std::exchange(heldClicks, {})) {
                post(click);
            }
            continue;
        }
        if (!application.InputPending()) {
            AwaitPageInput();
        }
    }
    return 0;
}
