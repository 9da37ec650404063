// Any bytes as a recorder script: parsed into actions or refused with a
// ScriptError naming a line of the script, nothing else.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "app/StoredForm.h"
#include "app/script/RecorderScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const std::vector<std::string_view> Buttons = StoredForm::ButtonNames();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    try {
        int previous = 0;
        for (const ScriptAction& action : ParseRecorderScript(text, Buttons)) {
            // Actions come in the order of their lines, each on a line of the text.
            if (action.line <= previous || action.line > lines) std::abort();
            if (action.kind == ScriptActionKind::Frames && action.first < 0) std::abort();
            previous = action.line;
        }
    } catch (const ScriptError& error) {
        if (error.Line() < 1 || error.Line() > lines) std::abort();
    }
    return 0;
}
