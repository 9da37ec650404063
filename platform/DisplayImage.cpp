#include "platform/DisplayImage.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/WidenPixels.h"

// One entry off the ramp is enough to send the whole image down the Indexed8 path.
bool IsGreyRamp(const TPalette& palette) {
    for (int i = 0; i < 256; ++i) {
        const TRGBQuad& entry = palette[i];
        if (entry.rgbRed != i || entry.rgbGreen != i || entry.rgbBlue != i) {
            return false;
        }
    }
    return true;
}

namespace {

// Whole rows [top, bottom) of an image of this width; empty when none.
PixelRect RowBand(int width, int top, int bottom) {
    return top < bottom ? PixelRect{0, top, width, bottom} : PixelRect{};
}

// qRgb sets alpha to 255, so each entry is opaque whatever else the palette holds.
QList<QRgb> ColourTable(const TPalette& palette) {
    QList<QRgb> table;
    table.reserve(256);
    for (const TRGBQuad& entry : palette) {
        table.append(qRgb(entry.rgbRed, entry.rgbGreen, entry.rgbBlue));
    }
    return table;
}

}  // namespace

bool ConvertToDisplayImage(const TDIB& image, QImage& buffer, PixelRect* changed) {
    const bool grey = IsGreyRamp(image.ColorTable());
    const QImage::Format format = grey ? QImage::Format_Grayscale8 : QImage::Format_Indexed8;
    // A buffer of this size and format that nobody else holds is written over
    // in place: a new one for every frame would cost an allocation, and for a
    // large image the first touch of all its memory, on every frame.
    bool inPlace = true;
    if (buffer.width() != image.Width() || buffer.height() != image.Height() ||
        buffer.format() != format || !buffer.isDetached()) {
        inPlace = false;
        buffer = QImage(image.Width(), image.Height(), format);
        if (buffer.isNull()) {
            return false;
        }
    }
    if (!grey) {
        buffer.setColorTable(ColourTable(image.ColorTable()));
    }
    // Bottom row first: the image's rows are then read in the order they lie in
    // memory, which large images copy measurably faster.
    // One look-up of each image's rows: QImage::scanLine checks for sharing on
    // every call.
    uchar* const top = buffer.bits();
    const qsizetype lineBytes = buffer.bytesPerLine();
    const uint8_t* const bottom = image.PBits();
    const auto rowBytes = static_cast<std::size_t>(image.Width());
    const int lastRow = image.Height() - 1;
    const bool compare = changed != nullptr && inPlace && grey;
    int firstChanged = image.Height();
    int lastChanged = -1;
    for (int y = lastRow; y >= 0; --y) {
        uchar* const to = top + y * lineBytes;
        const uint8_t* const from = bottom + (lastRow - y) * std::ptrdiff_t{image.WidthBytes()};
        // Comparing a row costs less than rewriting it, and the rows that
        // stayed need not travel to the screen again.
        if (compare && std::memcmp(to, from, rowBytes) == 0) {
            continue;
        }
        std::memcpy(to, from, rowBytes);
        firstChanged = y;
        lastChanged = std::max(lastChanged, y);
    }
    if (changed != nullptr) {
        *changed = compare ? RowBand(image.Width(), firstChanged, lastChanged + 1)
                           : PixelRect{0, 0, image.Width(), image.Height()};
    }
    return true;
}

bool ConvertToDisplayImage(const ColourPlanes& image, QImage& buffer, PixelRect* changed) {
    const int width = image.Width();
    const int height = image.Height();
    const bool inPlace = buffer.width() == width && buffer.height() == height &&
                         buffer.format() == QImage::Format_RGB32 && buffer.isDetached();
    if (!inPlace) {
        buffer = QImage(width, height, QImage::Format_RGB32);
        if (buffer.isNull()) {
            return false;
        }
    }
    const auto rowPixels = static_cast<std::size_t>(width);
    std::vector<uint32_t> widened(rowPixels);
    const bool compare = changed != nullptr && inPlace;
    int firstChanged = height;
    int lastChanged = -1;
    uchar* const top = buffer.bits();
    const qsizetype lineBytes = buffer.bytesPerLine();
    for (int y = 0; y < height; ++y) {
        WidenColourRow(image[Channel::Red].ScanLine(y), image[Channel::Green].ScanLine(y),
                       image[Channel::Blue].ScanLine(y), widened.data(), rowPixels);
        uchar* const to = top + y * lineBytes;
        const std::size_t rowBytes = rowPixels * sizeof(uint32_t);
        // As for grey: unchanged rows need not travel to the screen again.
        if (compare && std::memcmp(to, widened.data(), rowBytes) == 0) {
            continue;
        }
        std::memcpy(to, widened.data(), rowBytes);
        firstChanged = std::min(firstChanged, y);
        lastChanged = y;
    }
    if (changed != nullptr) {
        *changed = compare ? RowBand(width, firstChanged, lastChanged + 1)
                           : PixelRect{0, 0, width, height};
    }
    return true;
}

namespace {

// A kept buffer still holds its old pixels and a new one is uninitialised, so the caller must
// write every pixel.
bool MakeReusable(QImage& buffer, QSize size, QImage::Format format) {
    if (buffer.size() != size || buffer.format() != format || !buffer.isDetached()) {
        buffer = QImage(size, format);
    }
    return !buffer.isNull();
}

}  // namespace

std::array<uint32_t, 256> ScreenColours(const QImage& shown) {
    std::array<uint32_t, 256> colours;
    colours.fill(qRgb(0, 0, 0));
    const QList<QRgb> table = shown.colorTable();
    std::copy_n(table.begin(), std::min<qsizetype>(table.size(), 256), colours.begin());
    // A table entry may carry any alpha, but Format_RGB32 wants 0xFF there: 0x00102030 becomes
    // 0xFF102030.
    for (uint32_t& colour : colours) {
        colour |= 0xFF000000U;
    }
    return colours;
}

bool ExpandForScreen(const QImage& shown, QImage& screen) {
    if (shown.format() != QImage::Format_Grayscale8 && shown.format() != QImage::Format_Indexed8) {
        // For an RGB32 image this shares the pixels. While screen holds them, the source buffer is
        // not detached, so converting the next frame into it allocates a new one and reports every
        // row.
        screen = shown.convertToFormat(QImage::Format_RGB32);
        return !screen.isNull();
    }
    if (!MakeReusable(screen, shown.size(), QImage::Format_RGB32)) {
        return false;
    }
    const auto width = static_cast<std::size_t>(shown.width());
    const uchar* from = shown.constBits();
    uchar* to = screen.bits();
    if (shown.format() == QImage::Format_Grayscale8) {
        for (int y = 0; y < shown.height(); ++y) {
            WidenGreyRow(from + y * shown.bytesPerLine(),
                         reinterpret_cast<uint32_t*>(to + y * screen.bytesPerLine()), width);
        }
        return true;
    }
    // Always 256 entries, so any pixel byte is a valid index even when the image's own table is
    // shorter.
    const std::array<uint32_t, 256> colours = ScreenColours(shown);
    for (int y = 0; y < shown.height(); ++y) {
        WidenIndexedRow(from + y * shown.bytesPerLine(),
                        reinterpret_cast<uint32_t*>(to + y * screen.bytesPerLine()), width,
                        colours);
    }
    return true;
}
