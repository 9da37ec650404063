#include "web/PageYield.h"

#include <emscripten.h>

namespace {

// clang-format off: the bodies are JavaScript.
// A message posted to itself comes back after the browser's pending work,
// without the clamping of timers.
EM_ASYNC_JS(void, YieldToBrowser, (), {
    await new Promise(function(resolve) {
        const channel = new MessageChannel();
        channel.port1.onmessage = function() {
            channel.port1.close();
            resolve();
        };
        channel.port2.postMessage(0);
    });
});

EM_ASYNC_JS(void, AwaitFrameOfPage, (), {
    if (typeof requestAnimationFrame == 'function' && !Module.noAnimationFrames) {
        await new Promise(function(resolve) { requestAnimationFrame(function() { resolve(); }); });
    } else {
        await new Promise(function(resolve) { setTimeout(resolve, 16); });
    }
});
// clang-format on

constexpr double WorkBetweenYieldsMs = 25;

}  // namespace

void AwaitAnimationFrame() {
    AwaitFrameOfPage();
}

void YieldNowAndThen() {
    static double lastYield = emscripten_get_now();
    if (emscripten_get_now() - lastYield >= WorkBetweenYieldsMs) {
        YieldToBrowser();
        lastYield = emscripten_get_now();
    }
}
