#pragma once
// The 8-bit image every effect draws into: bottom-up rows, each padded to a
// multiple of 4 bytes, with a 256-entry palette that starts as a grey ramp.

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

struct TRGBQuad {
    uint8_t rgbBlue = 0;
    uint8_t rgbGreen = 0;
    uint8_t rgbRed = 0;
    uint8_t rgbReserved = 0;
    friend bool operator==(const TRGBQuad&, const TRGBQuad&) = default;
};

using TPalette = std::array<TRGBQuad, 256>;

// Raised by image operations asked for something the image does not have.
class EDIBError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

TPalette GreyRampPalette();

class TDIB {
public:
    TDIB();
    // A copy holds its source's pixels, and so its generation; the source of
    // a move is left with other pixels, and so a generation of its own.
    TDIB(const TDIB&) = default;
    TDIB& operator=(const TDIB&) = default;
    TDIB(TDIB&& other) noexcept;
    TDIB& operator=(TDIB&& other) noexcept;
    ~TDIB() = default;

    // Names the pixels the image holds: no two different contents ever share
    // a generation, in any image, and any access that may write pixels gives
    // the image a new one. A routine that wrote an image can so tell whether
    // anything has written it since.
    uint64_t Generation() const { return generation_; }

    int Width() const { return width_; }
    int Height() const { return height_; }
    int BitCount() const { return bitCount_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }

    // Bytes per row: width x bits per pixel, rounded up to 32 bits.
    int WidthBytes() const { return widthBytes_; }
    // Bytes of the whole pixel block (WidthBytes x Height).
    std::size_t Size() const { return bits_.size(); }

    // Keeps everything when size and depth are already these; otherwise a new
    // pixel block of zeros with the palette kept. A side of 0 or less empties it.
    void SetSize(int width, int height, int bitCount);

    // Address of row y's first byte (0 = top row); EDIBError outside 0..Height-1.
    uint8_t* ScanLine(int y);
    const uint8_t* ScanLine(int y) const;
    // Row y + 1 lies this many bytes after row y: rows are kept bottom row
    // first, so the step is negative.
    std::ptrdiff_t RowStep() const { return -static_cast<std::ptrdiff_t>(WidthBytes()); }

    // Start of the pixel block, which is the bottom row; null when empty.
    uint8_t* PBits() {
        Touch();
        return bits_.empty() ? nullptr : bits_.data();
    }
    const uint8_t* PBits() const { return bits_.empty() ? nullptr : bits_.data(); }

    // Clipping access: reads give 0 and writes do nothing outside the image.
    uint8_t Pixel(int x, int y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
        return bits_[RowOffset(y) + static_cast<std::size_t>(x)];
    }
    void SetPixel(int x, int y, int value) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        Touch();
        bits_[RowOffset(y) + static_cast<std::size_t>(x)] = static_cast<uint8_t>(value);
    }

    // Takes the other image's size, depth, palette and pixels (a deep copy).
    void Assign(const TDIB& source);

    TPalette& ColorTable() {
        Touch();
        return palette_;
    }
    const TPalette& ColorTable() const { return palette_; }

private:
    void Touch() { generation_ = NewGeneration(); }
    static uint64_t NewGeneration();

    std::size_t RowOffset(int y) const {
        return static_cast<std::size_t>(height_ - 1 - y) * static_cast<std::size_t>(widthBytes_);
    }

    int width_ = 0;
    int height_ = 0;
    int bitCount_ = 0;
    int widthBytes_ = 0;
    std::vector<uint8_t> bits_;
    TPalette palette_;
    uint64_t generation_ = NewGeneration();
};
