#include "platform/DisplayImage.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool IsGreyRamp(const TPalette& palette) {
    for (int i = 0; i < 256; ++i) {
        const TRGBQuad& entry = palette[i];
        if (entry.rgbRed != i || entry.rgbGreen != i || entry.rgbBlue != i) return false;
    }
    return true;
}

QList<QRgb> ColourTable(const TPalette& palette) {
    QList<QRgb> table;
    table.reserve(256);
    for (const TRGBQuad& entry : palette) {
        table.append(qRgb(entry.rgbRed, entry.rgbGreen, entry.rgbBlue));
    }
    return table;
}

}  // namespace

bool ConvertToDisplayImage(const TDIB& image, QImage& buffer) {
    const bool grey = IsGreyRamp(image.ColorTable());
    const QImage::Format format = grey ? QImage::Format_Grayscale8 : QImage::Format_Indexed8;
    // A buffer of this size and format that nobody else holds is written over
    // in place: a new one for every frame would cost an allocation, and for a
    // large image the first touch of all its memory, on every frame.
    if (buffer.width() != image.Width() || buffer.height() != image.Height() ||
        buffer.format() != format || !buffer.isDetached()) {
        buffer = QImage(image.Width(), image.Height(), format);
        if (buffer.isNull()) return false;
    }
    if (!grey) buffer.setColorTable(ColourTable(image.ColorTable()));
    // Bottom row first: the image's rows are then read in the order they lie in
    // memory, which large images copy measurably faster.
    // One look-up of each image's rows: QImage::scanLine checks for sharing on
    // every call.
    uchar* const top = buffer.bits();
    const qsizetype lineBytes = buffer.bytesPerLine();
    const uint8_t* const bottom = image.PBits();
    const auto rowBytes = static_cast<std::size_t>(image.Width());
    const int lastRow = image.Height() - 1;
    for (int y = lastRow; y >= 0; --y) {
        std::memcpy(top + y * lineBytes,
                    bottom + (lastRow - y) * std::ptrdiff_t{image.WidthBytes()}, rowBytes);
    }
    return true;
}

namespace {

// Grey g is 0xFFgggggg. Sixteen pixels at a time by interleaving the bytes
// with themselves twice (SSE2, on every x86-64 processor).
void ExpandGreyRow(const uchar* in, uint32_t* out, std::size_t width) {
    std::size_t x = 0;
#if defined(__SSE2__)
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000U));
    for (; x + 16 <= width; x += 16) {
        const __m128i grey = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        const __m128i low = _mm_unpacklo_epi8(grey, grey);  // g0 g0 g1 g1 ... g7 g7
        const __m128i high = _mm_unpackhi_epi8(grey, grey);
        const __m128i pixels[4] = {_mm_unpacklo_epi16(low, low), _mm_unpackhi_epi16(low, low),
                                   _mm_unpacklo_epi16(high, high), _mm_unpackhi_epi16(high, high)};
        for (int k = 0; k < 4; ++k) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 4 * k),
                             _mm_or_si128(pixels[k], opaque));
        }
    }
#endif
    for (; x < width; ++x) out[x] = 0xFF000000U | in[x] * 0x010101U;
}

bool MakeReusable(QImage& buffer, QSize size, QImage::Format format) {
    if (buffer.size() != size || buffer.format() != format || !buffer.isDetached()) {
        buffer = QImage(size, format);
    }
    return !buffer.isNull();
}

}  // namespace

bool ExpandForScreen(const QImage& shown, QImage& screen) {
    if (shown.format() != QImage::Format_Grayscale8 && shown.format() != QImage::Format_Indexed8) {
        screen = shown.convertToFormat(QImage::Format_RGB32);
        return !screen.isNull();
    }
    if (!MakeReusable(screen, shown.size(), QImage::Format_RGB32)) return false;
    const auto width = static_cast<std::size_t>(shown.width());
    const uchar* from = shown.constBits();
    uchar* to = screen.bits();
    if (shown.format() == QImage::Format_Grayscale8) {
        for (int y = 0; y < shown.height(); ++y) {
            ExpandGreyRow(from + y * shown.bytesPerLine(),
                          reinterpret_cast<uint32_t*>(to + y * screen.bytesPerLine()), width);
        }
        return true;
    }
    std::array<uint32_t, 256> colours;
    colours.fill(qRgb(0, 0, 0));
    const QList<QRgb> table = shown.colorTable();
    std::copy_n(table.begin(), std::min<qsizetype>(table.size(), 256), colours.begin());
    for (int y = 0; y < shown.height(); ++y) {
        const uchar* in = from + y * shown.bytesPerLine();
        auto* out = reinterpret_cast<uint32_t*>(to + y * screen.bytesPerLine());
        for (std::size_t x = 0; x < width; ++x) out[x] = 0xFF000000U | colours[in[x]];
    }
    return true;
}
