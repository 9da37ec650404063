#pragma once
// A bounded sample of a whole run's pixels for choosing one GIF palette: the
// frames numbered 0, s, 2s, ... are held, and when they outgrow the budget s
// doubles and the frames it no longer takes are dropped. The sample depends
// only on the frames, so the same run gives the same palette; its memory is
// four bytes a pixel of the budget however long the run. No Qt.

#include <cstddef>
#include <cstdint>
#include <vector>

class PaletteSample {
public:
    // Four million pixels: 16 MB, some 80 frames of the stored picture's size
    // or two at 1920 x 1080.
    static constexpr std::size_t DefaultBudget = std::size_t{1} << 22;

    explicit PaletteSample(std::size_t budgetPixels = DefaultBudget);

    // The next frame shown: rows of 0xAARRGGBB pixels (alpha ignored),
    // `stride` pixels apart. A frame larger than the budget is held as every
    // k-th of its pixels.
    void Add(const uint32_t* top, std::ptrdiff_t stride, int width, int height);

    // The pixels held, 0x00RRGGBB, the frames in the order shown.
    [[nodiscard]] std::vector<uint32_t> Pixels() const;
    [[nodiscard]] int64_t Stride() const { return stride_; }

private:
    struct Frame {
        int64_t number;
        std::vector<uint32_t> pixels;
    };
    void DropUntaken();

    std::size_t budget_;
    std::size_t held_ = 0;
    int64_t stride_ = 1;
    int64_t next_ = 0;
    std::vector<Frame> frames_;
};
