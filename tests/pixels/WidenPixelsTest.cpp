// Grey rows widened for the screen, with ordinary and with streamed stores,
// against the rule pixel by pixel: every row length around the vector loop's
// blocks of 16, and destinations at each 4-byte step of a 16-byte line, which
// the streamed form must first reach one pixel at a time.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "platform/WidenPixels.h"

namespace {

using WidenRow = void (*)(const uint8_t*, uint32_t*, std::size_t);

struct RowForm {
    const char* name;
    WidenRow widen;
};

constexpr RowForm Forms[] = {{"ordinary stores", WidenGreyRow}, {"streamed", StreamGreyRow}};

constexpr uint32_t Untouched = 0x12345678U;

TEST(WidenPixelsTest, EveryGreyBecomesAnOpaqueGreyAndNothingBeyondTheRowChanges) {
    std::vector<uint8_t> greys(300);
    for (std::size_t k = 0; k < greys.size(); ++k) {
        greys[k] = static_cast<uint8_t>(k * 97 + 3);  // every value, in no order
    }
    for (const RowForm& form : Forms) {
        for (std::size_t shift = 0; shift < 4; ++shift) {
            for (std::size_t width = 0; width <= 70; ++width) {
                // 16-byte aligned storage, the row starting `shift` pixels in.
                alignas(16) uint32_t storage[80];
                std::fill(std::begin(storage), std::end(storage), Untouched);
                uint32_t* row = storage + shift;
                const uint8_t* in = greys.data() + width;  // a source at any offset
                form.widen(in, row, width);
                FinishStreamedRows();
                for (std::size_t k = 0; k < std::size(storage); ++k) {
                    const bool inRow = k >= shift && k < shift + width;
                    const uint32_t expected =
                        inRow ? 0xFF000000U | in[k - shift] * 0x010101U : Untouched;
                    ASSERT_EQ(storage[k], expected)
                        << form.name << ", width " << width << ", shift " << shift << ", word " << k;
                }
            }
        }
    }
}

}  // namespace
