#pragma once
// The recorder's script: one user action per line, read without any Qt so
// that its errors can be tested on their own.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The largest display area a script may ask for, per side: 16384 x 16384 is
// 2^28 pixels, the most the recorder writes in one frame.
inline constexpr int32_t LargestDisplaySide = 16384;

enum class ScriptActionKind { Click, Down, Move, Resize, Close, Frames };

struct ScriptAction {
    ScriptActionKind kind = ScriptActionKind::Close;
    std::string button;  // Click: the button's component name
    int32_t first = 0;   // Down, Move: X; Resize: W; Frames: N
    int32_t second = 0;  // Down, Move: Y; Resize: H
    int line = 0;        // 1-based line in the script

    friend bool operator==(const ScriptAction&, const ScriptAction&) = default;
};

// The first bad line of a script, with what is wrong with it.
class ScriptError : public std::runtime_error {
public:
    ScriptError(int line, const std::string& message) : std::runtime_error(message), line_(line) {}
    int Line() const { return line_; }

private:
    int line_;
};

// Reads a whole script. Keywords and button names are case-sensitive; blank
// lines and lines whose first non-blank character is '#' are skipped; a line
// may end in "\r\n". Only the names in buttonNames may be clicked. Throws
// ScriptError for the first line that is not a valid action.
std::vector<ScriptAction> ParseRecorderScript(std::string_view text,
                                              std::span<const std::string_view> buttonNames);
