// The page's plays of scripts (vorlume.play), each on a module instance of
// its own whose main never runs.

#include <emscripten.h>

#include <exception>
#include <string>

#include "app/BuildVariant.h"
#include "app/FreshStart.h"
#include "app/script/RecorderScript.h"
#include "web/ScriptPlay.h"

namespace {

std::string played;

}  // namespace

// For vorlume.play: the script's checksum lines, or its error, in
// vorlume_play_output(); returns whether it played.
extern "C" EMSCRIPTEN_KEEPALIVE int vorlume_play(const char* script, int second) {
    StartFresh();
    try {
        played = PlayScript(script, second != 0 ? SecondBuild : FirstBuild).checksums;
        return 1;
    } catch (const ScriptError& error) {
        played = "line " + std::to_string(error.Line()) + ": " + error.what();
    } catch (const std::exception& error) {
        played = error.what();
    }
    return 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* vorlume_play_output() {
    return played.c_str();
}
