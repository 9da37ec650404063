/*
 * Works out each expected frame from its index and, for the second and third fade, the picture,
 * never from the frame before, so a test can take any slice of a run and join slices where runs
 * interrupt each other.
 */
#pragma once
// The frames the fades should show, computed plainly from the picture.

#include <QImage>
#include <algorithm>
#include <vector>

#include "core/TDIB.h"

inline QImage UniformFrame(int level) {
    QImage image(276, 185, QImage::Format_Grayscale8);
    // For an 8-bit image fill uses only the low byte of the value, here level, so level must stay
    // within 0 to 255.
    image.fill(qRgb(level, level, level));
    return image;
}

template <typename Combine>
QImage PictureFrame(const TDIB& picture, Combine combine) {
    QImage image(picture.Width(), picture.Height(), QImage::Format_Grayscale8);
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            image.scanLine(y)[x] = static_cast<uchar>(combine(picture.Pixel(x, y)));
        }
    }
    return image;
}

// Frames of a whole run, from frame `from` (0-based) up to but excluding `to`.
inline std::vector<QImage> Fade1Frames(int from = 0, int to = 64) {
    std::vector<QImage> frames;
    // 64 steps of 4 go from 0 to 252, so the last frame is just short of white.
    for (int i = from; i < to; ++i) frames.push_back(UniformFrame(4 * i));
    return frames;
}
inline std::vector<QImage> Fade2Frames(const TDIB& picture, int from = 0, int to = 256) {
    std::vector<QImage> frames;
    // At level 100 a pixel of 180 shows 100 and one of 60 stays 60; level 255 gives the picture
    // itself.
    for (int level = from; level < to; ++level) {
        frames.push_back(PictureFrame(picture, [level](int v) { return std::min(v, level); }));
    }
    return frames;
}
inline std::vector<QImage> Fade3Frames(const TDIB& picture, int from = 0, int to = 256) {
    std::vector<QImage> frames;
    for (int i = from; i < to; ++i) {
        // The floor sinks from 255, all white, to 0 at frame 255, where max leaves the picture.
        const int level = 255 - i;
        frames.push_back(PictureFrame(picture, [level](int v) { return std::max(v, level); }));
    }
    return frames;
}

inline std::vector<QImage> Concatenated(std::initializer_list<std::vector<QImage>> parts) {
    std::vector<QImage> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}
