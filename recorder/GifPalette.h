#pragma once
// One palette for a whole colour GIF, so that no colour flickers from frame
// to frame, and each pixel's index in it. No Qt.

#include <cstdint>
#include <span>
#include <vector>

struct GifPalette {
    // 0x00RRGGBB, at most 256. Black comes first: it is the surround of a
    // frame smaller than the GIF, and the placing of frames fills with 0.
    std::vector<uint32_t> colours;

    // The GIF's colour table holds a power of two entries, at least two;
    // those past the colours are black and never chosen.
    [[nodiscard]] int TableSize() const;
};

// The palette for pixels sampled over the run (0x??RRGGBB). When they have
// at most 255 colours besides black, those very colours in ascending order;
// otherwise giflib's median cut (GifQuantizeBuffer) into 255 boxes, each box
// given the mean of the sampled pixels in it. The same sample gives the same
// palette.
GifPalette MakeGifPalette(std::span<const uint32_t> sample);

// Each colour's palette index: the nearest colour by squared distance in
// RGB, the lower index on a tie. No dithering: its noise would change
// unchanged pixels from frame to frame. Answers are kept by 24-bit colour
// (18 MB), since a run shows few colours many times.
class NearestColour {
public:
    explicit NearestColour(const GifPalette& palette);

    uint8_t IndexOf(uint32_t rgb) {
        const uint32_t key = rgb & 0xFFFFFFU;
        const uint64_t bit = uint64_t{1} << (key % 64);
        uint64_t& word = known_[key / 64];
        if ((word & bit) == 0) {
            index_[key] = Search(key);
            word |= bit;
        }
        return index_[key];
    }

private:
    [[nodiscard]] uint8_t Search(uint32_t rgb) const;

    std::vector<uint32_t> colours_;
    std::vector<uint8_t> index_;
    std::vector<uint64_t> known_;
};
