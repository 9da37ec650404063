#pragma once
// The one reading of a whole number that the program's inputs take (the
// recorder's command line and its script): decimal digits only, after one
// '+' or '-' where a sign is allowed; no spaces, no other base.

#include <cstdint>
#include <optional>
#include <string_view>

enum class DecimalSign { Refused, Allowed };
enum class DecimalError { None, NotAnInteger, OutOfRange };

// Sets value to the number text spells when it is well formed and lies from
// lowest to highest; otherwise says which of the two it is not.
DecimalError ReadDecimalInteger(std::string_view text, int64_t lowest, int64_t highest,
                                DecimalSign sign, int64_t& value);

// The number `text` spells, unsigned, when it lies from lowest to highest,
// else empty.
std::optional<int64_t> DecimalInteger(std::string_view text, int64_t lowest, int64_t highest);
