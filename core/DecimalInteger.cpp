#include "core/DecimalInteger.h"

#include <algorithm>
#include <charconv>
#include <limits>

DecimalError ReadDecimalInteger(std::string_view text, int64_t lowest, int64_t highest,
                                DecimalSign sign, int64_t& value) {
    std::string_view digits = text;
    const bool negative = !digits.empty() && digits.front() == '-';
    if (sign == DecimalSign::Allowed && !digits.empty() &&
        (digits.front() == '-' || digits.front() == '+')) {
        digits.remove_prefix(1);
    }
    // from_chars alone would take a '-' of its own and hexadecimal never, but
    // also stop early at any other character: every character is checked.
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return DecimalError::NotAnInteger;
    }
    uint64_t magnitude = 0;
    const auto [stop, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    constexpr uint64_t LargestMagnitude = uint64_t{1} << 63;  // of INT64_MIN
    if (error != std::errc() || stop != digits.data() + digits.size() ||
        magnitude > LargestMagnitude || (!negative && magnitude == LargestMagnitude)) {
        return DecimalError::OutOfRange;
    }
    // Negated in unsigned arithmetic, which wraps, so that 2^63 gives INT64_MIN.
    const auto number = static_cast<int64_t>(negative ? 0 - magnitude : magnitude);
    if (number < lowest || number > highest) {
        return DecimalError::OutOfRange;
    }
    value = number;
    return DecimalError::None;
}

std::optional<int64_t> DecimalInteger(std::string_view text, int64_t lowest, int64_t highest) {
    int64_t value = 0;
    if (ReadDecimalInteger(text, lowest, highest, DecimalSign::Refused, value) !=
        DecimalError::None) {
        return std::nullopt;
    }
    return value;
}
