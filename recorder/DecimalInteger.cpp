/*
 * Parses with from_chars and accepts the result only when the entire text was used and the value
 * lies within the bounds.
 */
#include "recorder/DecimalInteger.h"

#include <charconv>

std::optional<int64_t> DecimalInteger(std::string_view text, int64_t lowest, int64_t highest) {
    // from_chars takes a leading '-'; a sign is refused either way.
    if (text.empty() || text.front() == '-') {
        return std::nullopt;
    }
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // "12x" parses as 12 without an error, but stop then points at the x.
    if (error != std::errc() || stop != end || value < lowest || value > highest) {
        return std::nullopt;
    }
    return value;
}
