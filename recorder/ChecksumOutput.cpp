#include "recorder/ChecksumOutput.h"

#include <string>

#include "recorder/FrameChecksum.h"

void ChecksumOutput::Add(const RecordedFrame& frame) {
    // The bytes the image held, each row exactly its width: a grey level a
    // pixel, or red, green and blue for a colour frame.
    const QImage& shown = frame.Shown();
    const QImage& bytes = frame.IsColour() ? frame.ShownRgb() : shown;
    const int rowBytes = frame.IsColour() ? shown.width() * 3 : shown.width();
    const uint32_t crc =
        FrameCrc32(bytes.constBits(), bytes.bytesPerLine(), rowBytes, shown.height());
    const std::string line = ChecksumLine(frame.Index(), shown.width(), shown.height(), crc) + "\n";
    std::fputs(line.c_str(), out_);
}

void ChecksumOutput::Finish() {
    std::fflush(out_);
}
