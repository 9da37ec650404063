#pragma once
// A frame the display showed, as the outputs take it: the image itself for
// the checksums, and for the files a canvas of the first frame's size with
// the frame centred on it, enlarged: grey, or for a colour frame (RGB32)
// red, green and blue. Each canvas is made once per frame, and only when an
// output asks for it.

#include <QImage>
#include <cstdint>

#include "recorder/GreyCanvas.h"
#include "recorder/RgbCanvas.h"

// The canvases every file output shares; their size is the first frame's.
class OutputCanvas {
public:
    explicit OutputCanvas(int scale) : scale_(scale) {}

    // Throws std::runtime_error when the enlarged canvas is too large to write.
    const GreyCanvas& Of(const QImage& shown);
    // The same in colour; a grey frame gives equal red, green and blue.
    const RgbCanvas& ColourOf(const QImage& shown);

private:
    void SizeBy(const QImage& first);

    int scale_;
    int width_ = 0;
    int height_ = 0;
    bool sized_ = false;
    GreyCanvas placed_;
    GreyCanvas scaled_;
    RgbCanvas placedColour_;
    RgbCanvas scaledColour_;
};

class RecordedFrame {
public:
    RecordedFrame(int64_t index, const QImage& shown, OutputCanvas& canvas)
        : index_(index), shown_(shown), canvas_(canvas) {}

    int64_t Index() const { return index_; }  // from 1
    const QImage& Shown() const { return shown_; }
    // The display shows a colour picture's frames as RGB32, a grey one's as grey.
    bool IsColour() const { return shown_.format() == QImage::Format_RGB32; }
    // The frame as red, green and blue bytes (Format_RGB888).
    const QImage& ShownRgb() const;
    const GreyCanvas& Canvas() const;
    const RgbCanvas& ColourCanvas() const;

private:
    int64_t index_;
    const QImage& shown_;
    OutputCanvas& canvas_;
    mutable QImage rgb_;
    mutable const GreyCanvas* made_ = nullptr;
    mutable const RgbCanvas* madeColour_ = nullptr;
};
