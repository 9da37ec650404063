#pragma once
// Where two runs of bytes differ: the first and the last differing byte,
// found eight bytes at a time. No Qt.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace DifferingBytes {

constexpr int WordBytes = 8;

inline uint64_t Word(const uint8_t* bytes) {
    uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Of the bits that differ between two words loaded from memory, how many
// whole bytes lie before the first in memory, and after the last.
inline int Before(uint64_t differing) {
    return (std::endian::native == std::endian::little ? std::countr_zero(differing)
                                                       : std::countl_zero(differing)) /
           8;
}
inline int After(uint64_t differing) {
    return (std::endian::native == std::endian::little ? std::countl_zero(differing)
                                                       : std::countr_zero(differing)) /
           8;
}

}  // namespace DifferingBytes

// The first byte in which a and b differ, of `bytes`; `bytes` when none do.
inline std::size_t FirstDifference(const uint8_t* a, const uint8_t* b, std::size_t bytes) {
    std::size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        if (const uint64_t differing = DifferingBytes::Word(a + i) ^ DifferingBytes::Word(b + i);
            differing != 0) {
            return i + static_cast<std::size_t>(DifferingBytes::Before(differing));
        }
    }
    while (i < bytes && a[i] == b[i]) {
        ++i;
    }
    return i;
}

// One past the last byte in which a and b differ, of `bytes`; 0 when none do.
inline std::size_t EndOfDifference(const uint8_t* a, const uint8_t* b, std::size_t bytes) {
    std::size_t end = bytes;
    for (; end >= 8; end -= 8) {
        if (const uint64_t differing =
                DifferingBytes::Word(a + end - 8) ^ DifferingBytes::Word(b + end - 8);
            differing != 0) {
            return end - static_cast<std::size_t>(DifferingBytes::After(differing));
        }
    }
    while (end > 0 && a[end - 1] == b[end - 1]) {
        --end;
    }
    return end;
}
