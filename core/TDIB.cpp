#include "core/TDIB.h"

#include <limits>
#include <string>

namespace {
// Far beyond any display; larger requests are mistakes, not images.
constexpr std::int64_t MaxImageBytes = std::int64_t{1} << 32;
}  // namespace

TPalette GreyRampPalette() {
    TPalette palette;
    for (int i = 0; i < 256; ++i) {
        const auto level = static_cast<uint8_t>(i);
        palette[i] = TRGBQuad{level, level, level, 0};
    }
    return palette;
}

TDIB::TDIB() : palette_(GreyRampPalette()) {}

void TDIB::SetSize(int width, int height, int bitCount) {
    if (width <= 0 || height <= 0) {
        width = 0;
        height = 0;
    }
    if (width == width_ && height == height_ && bitCount == bitCount_) {
        return;
    }
    if (bitCount != 8) {
        throw EDIBError("Unsupported bit depth " + std::to_string(bitCount) +
                        ": images have 8 bits per pixel");
    }
    // Rows are padded to whole 32-bit words.
    const std::int64_t rowBytes = ((static_cast<std::int64_t>(width) * bitCount + 31) / 32) * 4;
    const std::int64_t total = rowBytes * height;
    if (rowBytes > std::numeric_limits<int>::max() || total > MaxImageBytes) {
        throw EDIBError("Image of " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels is too large");
    }
    std::vector<uint8_t> fresh(static_cast<std::size_t>(total), 0);
    bits_.swap(fresh);
    width_ = width;
    height_ = height;
    bitCount_ = bitCount;
    widthBytes_ = static_cast<int>(rowBytes);
}

uint8_t* TDIB::ScanLine(int y) {
    return const_cast<uint8_t*>(static_cast<const TDIB&>(*this).ScanLine(y));
}

const uint8_t* TDIB::ScanLine(int y) const {
    if (y < 0 || y >= height_) {
        throw EDIBError("Row " + std::to_string(y) + " is outside the image (height " +
                        std::to_string(height_) + ")");
    }
    return bits_.data() + RowOffset(y);
}

void TDIB::Assign(const TDIB& source) {
    if (&source == this) {
        return;
    }
    width_ = source.width_;
    height_ = source.height_;
    bitCount_ = source.bitCount_;
    widthBytes_ = source.widthBytes_;
    bits_ = source.bits_;
    palette_ = source.palette_;
}
