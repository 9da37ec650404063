#pragma once
// The one reading of a whole number the recorder's command line takes:
// decimal digits only, no sign, no spaces; no Qt.

#include <cstdint>
#include <optional>
#include <string_view>

// The number `text` spells when it lies from lowest to highest, else empty.
std::optional<int64_t> DecimalInteger(std::string_view text, int64_t lowest, int64_t highest);
