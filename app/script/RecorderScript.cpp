/*
 * Turns script text into a list of actions, or throws ScriptError at the first bad line, so a
 * caller never gets a partial list. ParseRecorderScript cuts the text into lines, Words splits
 * each into views, and ParseAction picks a branch by the first word. Each branch checks the word
 * count before it indexes further words, then converts them through helpers that throw with the
 * line number. The views point into the caller's text, but a button name is copied into its
 * action, so the result doesn't depend on that text.
 */
#include "app/script/RecorderScript.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "core/DecimalInteger.h"

namespace {

// '\r' counts as blank, so the end of a "\r\n" line never sticks to the last word. '\n' is absent
// because lines are already cut there.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// No word returned is empty; ParseRecorderScript relies on this when it looks at the first
// character of the first word.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) {
            ++i;
        }
        // Trailing blanks leave i == start at the end of the line, which would otherwise add an
        // empty word.
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

// Reads one 32-bit decimal integer: an optional sign, then digits only.
int32_t Integer(std::string_view word, int line, const char* what) {
    int64_t value = 0;
    // The bounds passed here are those of int32_t, which is what makes the narrowing cast below
    // lossless.
    switch (ReadDecimalInteger(word, std::numeric_limits<int32_t>::min(),
                               std::numeric_limits<int32_t>::max(), DecimalSign::Allowed, value)) {
        case DecimalError::None:
            return static_cast<int32_t>(value);
        case DecimalError::NotAnInteger:
            throw ScriptError(line,
                              std::string(what) + " '" + std::string(word) + "' is not an integer");
        case DecimalError::OutOfRange:
            break;
    }
    throw ScriptError(line,
                      std::string(what) + " '" + std::string(word) + "' does not fit in 32 bits");
}

// A side of the display area: from 0 (no display area) to the largest.
int32_t DisplaySide(std::string_view word, int line, const char* what) {
    const int32_t side = Integer(word, line, what);
    // Integer accepts a sign, so a negative side gets this far and needs its own message.
    if (side < 0) {
        throw ScriptError(line, std::string(what) + " '" + std::string(word) + "' is below 0");
    }
    if (side > LargestDisplaySide) {
        throw ScriptError(line, std::string(what) + " '" + std::string(word) + "' is more than " +
                                    std::to_string(LargestDisplaySide) +
                                    ", the largest display side");
    }
    return side;
}

void ExpectWordCount(const std::vector<std::string_view>& words, std::size_t count, int line,
                     const char* form) {
    if (words.size() < count) {
        throw ScriptError(line, std::string("missing number: the form is '") + form + "'");
    }
    // count includes the keyword, so words[count] is the first surplus word: "down 3 4 5" with
    // count 3 reports '5'.
    if (words.size() > count) {
        throw ScriptError(line, "extra words after '" + std::string(form) + "': '" +
                                    std::string(words[count]) + "'");
    }
}

// Says which names there are, and the one meant when only its case differs
// (a caption such as "fade2" for the button Fade2).
std::string UnknownButton(std::string_view word, std::span<const std::string_view> buttonNames) {
    // std::tolower is undefined for negative values other than EOF, which a plain char above 127
    // can be.
    const auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
    const auto sameButCase = [&](std::string_view name) {
        // With both ends given, std::equal also requires equal lengths, so "fade" doesn't match
        // "Fade2".
        return std::equal(name.begin(), name.end(), word.begin(), word.end(),
                          [&](char a, char b) { return lower(a) == lower(b); });
    };
    std::string message = "unknown button '" + std::string(word) + "'";
    const auto meant = std::find_if(buttonNames.begin(), buttonNames.end(), sameButCase);
    if (meant != buttonNames.end()) {
        message += " (names are case-sensitive: '" + std::string(*meant) + "')";
    }
    message += "; the buttons are";
    for (std::size_t i = 0; i < buttonNames.size(); ++i) {
        message += (i == 0 ? " " : ", ") + std::string(buttonNames[i]);
    }
    return message;
}

// Needs at least one word. Fields an action doesn't use keep their defaults, so they can't upset
// the comparison of two actions.
ScriptAction ParseAction(const std::vector<std::string_view>& words, int line,
                         std::span<const std::string_view> buttonNames) {
    ScriptAction action;
    action.line = line;
    const std::string_view keyword = words.front();
    if (keyword == "click") {
        action.kind = ScriptActionKind::Click;
        // Checked here because ExpectWordCount would complain of a missing number.
        if (words.size() < 2) {
            throw ScriptError(line, "missing button name after 'click'");
        }
        if (words.size() > 2) {
            throw ScriptError(line,
                              "extra words after 'click NAME': '" + std::string(words[2]) + "'");
        }
        if (std::find(buttonNames.begin(), buttonNames.end(), words[1]) == buttonNames.end()) {
            throw ScriptError(line, UnknownButton(words[1], buttonNames));
        }
        action.button = std::string(words[1]);
        return action;
    }
    if (keyword == "down" || keyword == "move") {
        action.kind = keyword == "down" ? ScriptActionKind::Down : ScriptActionKind::Move;
        ExpectWordCount(words, 3, line, keyword == "down" ? "down X Y" : "move X Y");
        // Coordinates may be negative; the only limit is 32 bits.
        action.first = Integer(words[1], line, "X");
        action.second = Integer(words[2], line, "Y");
        return action;
    }
    if (keyword == "resize") {
        action.kind = ScriptActionKind::Resize;
        ExpectWordCount(words, 3, line, "resize W H");
        action.first = DisplaySide(words[1], line, "W");
        action.second = DisplaySide(words[2], line, "H");
        return action;
    }
    if (keyword == "close") {
        action.kind = ScriptActionKind::Close;
        if (words.size() > 1) {
            throw ScriptError(line, "extra words after 'close': '" + std::string(words[1]) + "'");
        }
        return action;
    }
    if (keyword == "frames") {
        action.kind = ScriptActionKind::Frames;
        ExpectWordCount(words, 2, line, "frames N");
        action.first = Integer(words[1], line, "N");
        // Zero is accepted as a count.
        if (action.first < 0) {
            throw ScriptError(line, "negative count '" + std::string(words[1]) + "' for 'frames'");
        }
        return action;
    }
    throw ScriptError(line, "unknown action '" + std::string(keyword) + "'");
}

}  // namespace

std::vector<ScriptAction> ParseRecorderScript(std::string_view text,
                                              std::span<const std::string_view> buttonNames) {
    std::vector<ScriptAction> actions;
    int line = 0;
    while (!text.empty()) {
        // Counted before any skipping, so blank and comment lines keep error numbers in step with
        // the script.
        ++line;
        const std::size_t end = text.find('\n');
        const std::string_view content = text.substr(0, end);
        // A final '\n' leaves an empty view and adds no line: for "close\n", end is 5 and
        // substr(6) is empty.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);

        const std::vector<std::string_view> words = Words(content);
        // The empty test must come first, as front() needs a word. A '#' after an action isn't a
        // comment but an extra word.
        if (words.empty() || words.front().front() == '#') {
            continue;
        }
        actions.push_back(ParseAction(words, line, buttonNames));
    }
    return actions;
}
