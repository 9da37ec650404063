#pragma once
// Colour frames as the display shows them (RGB32) for the recorder's
// outputs, and what each output should make of them, worked out here pixel
// by pixel rather than by the recorder's own placing and enlarging.

#include <QImage>
#include <QSize>
#include <cstdint>
#include <vector>

// Red, green and blue each follow their own pattern, so that channels that
// trade places or merge into grey show; `seed` makes each frame another.
// Red is high, green middling and blue low on average.
inline QImage ColourFrame(int width, int height, int seed) {
    QImage frame(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            frame.setPixel(x, y,
                           qRgb(160 + (x * 23 + seed * 7) % 96, 60 + (y * 41 + x * 5 + seed) % 80,
                                (x * y * 13 + seed * 29) % 48));
        }
    }
    return frame;
}

// The frame as the display would show it in an area of canvasSize (black
// around it, its top-left corner at half the difference truncated toward
// zero), each pixel then a scale x scale block. RGB32.
inline QImage ExpectedCanvas(const QImage& frame, QSize canvasSize, int scale) {
    QImage canvas(canvasSize * scale, QImage::Format_RGB32);
    const int left = (canvasSize.width() - frame.width()) / 2;
    const int top = (canvasSize.height() - frame.height()) / 2;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const QPoint source(x / scale - left, y / scale - top);
            canvas.setPixel(x, y,
                            frame.rect().contains(source) ? frame.pixel(source) : qRgb(0, 0, 0));
        }
    }
    return canvas;
}

// Red, green and blue bytes of every pixel, rows top first, no padding.
inline std::vector<uint8_t> RgbBytes(const QImage& image) {
    std::vector<uint8_t> bytes;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            bytes.insert(bytes.end(),
                         {static_cast<uint8_t>(qRed(pixel)), static_cast<uint8_t>(qGreen(pixel)),
                          static_cast<uint8_t>(qBlue(pixel))});
        }
    }
    return bytes;
}
