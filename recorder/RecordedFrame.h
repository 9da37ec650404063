#pragma once
// A frame the display showed, as the outputs take it: the image itself for
// the checksums, and for the files the grey canvas of the first frame's size
// with the frame centred on it, enlarged. The canvas is made once per frame,
// and only when an output asks for it.

#include <QImage>
#include <cstdint>

#include "recorder/GreyCanvas.h"

// The canvas every file output shares; its size is the first frame's.
class OutputCanvas {
public:
    explicit OutputCanvas(int scale) : scale_(scale) {}

    // Throws std::runtime_error when the enlarged canvas is too large to write.
    const GreyCanvas& Of(const QImage& shown);

private:
    int scale_;
    GreyCanvas placed_;
    GreyCanvas scaled_;
    bool sized_ = false;
};

class RecordedFrame {
public:
    RecordedFrame(int64_t index, const QImage& shown, OutputCanvas& canvas)
        : index_(index), shown_(shown), canvas_(canvas) {}

    int64_t Index() const { return index_; }  // from 1
    const QImage& Shown() const { return shown_; }
    const GreyCanvas& Canvas() const;

private:
    int64_t index_;
    const QImage& shown_;
    OutputCanvas& canvas_;
    mutable const GreyCanvas* made_ = nullptr;
};
