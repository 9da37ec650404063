/*
 * Sizes, copies, moves and numbers an image's pixel block. Writable access takes a fresh number
 * from NewGeneration first, while a copy or a move carries the source's number along with its
 * pixels. Rows are asked for from the top but stored from the bottom.
 */
#include "core/TDIB.h"

#include <atomic>
#include <limits>
#include <string>
#include <utility>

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

TDIB::TDIB(TDIB&& other) noexcept
    : width_(other.width_),
      height_(other.height_),
      bitCount_(other.bitCount_),
      widthBytes_(other.widthBytes_),
      bits_(std::move(other.bits_)),
      palette_(other.palette_),
      generation_(other.generation_) {
    other.Touch();
}

TDIB& TDIB::operator=(TDIB&& other) noexcept {
    if (&other != this) {
        width_ = other.width_;
        height_ = other.height_;
        bitCount_ = other.bitCount_;
        widthBytes_ = other.widthBytes_;
        bits_ = std::move(other.bits_);
        palette_ = other.palette_;
        generation_ = other.generation_;
        other.Touch();
    }
    return *this;
}

uint64_t TDIB::NewGeneration() {
    // Each thread numbers from a block of its own, taken once, so that a
    // write costs no atomic operation.
    static std::atomic<uint64_t> blocks{0};
    thread_local uint64_t next = 0;
    thread_local uint64_t blockEnd = 0;
    constexpr uint64_t BlockSize = uint64_t{1} << 32;
    // Both counters start at 0, so a thread's first call takes a block. Block 0 yields 1 to 2^32 -
    // 1 and block 1 starts at 2^32 + 1, so threads never share a number and 0 is not given out.
    if (next == blockEnd) {
        next = blocks.fetch_add(1, std::memory_order_relaxed) * BlockSize + 1;
        blockEnd = next - 1 + BlockSize;
    }
    return next++;
}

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
    // For 5 x 3 pixels rowBytes is (40 + 31) / 32 * 4 = 8 and total is 24. The 64-bit product
    // cannot wrap before the limits are tested.
    const std::int64_t total = rowBytes * height;
    if (rowBytes > std::numeric_limits<int>::max() || total > MaxImageBytes) {
        throw EDIBError("Image of " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels is too large");
    }
    Touch();
    // Allocated before any size or pixel changes, so a failed allocation leaves the old picture in
    // place.
    std::vector<uint8_t> fresh(static_cast<std::size_t>(total), 0);
    bits_.swap(fresh);
    width_ = width;
    height_ = height;
    bitCount_ = bitCount;
    widthBytes_ = static_cast<int>(rowBytes);
}

uint8_t* TDIB::ScanLine(int y) {
    // Renumbers once per call, however many bytes the caller then writes through the pointer.
    Touch();
    return const_cast<uint8_t*>(static_cast<const TDIB&>(*this).ScanLine(y));
}

const uint8_t* TDIB::ScanLine(int y) const {
    if (y < 0 || y >= height_) {
        throw EDIBError("Row " + std::to_string(y) + " is outside the image (height " +
                        std::to_string(height_) + ")");
    }
    // With 3 rows of 8 bytes, row 0 is at offset 16 and row 2 at 0.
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
    generation_ = source.generation_;
}
