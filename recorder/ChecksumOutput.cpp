#include "recorder/ChecksumOutput.h"

#include <string>

#include "recorder/FrameChecksum.h"

void ChecksumOutput::Add(const RecordedFrame& frame) {
    // The bytes the image held, each row exactly its width.
    const QImage& shown = frame.Shown();
    const uint32_t crc =
        FrameCrc32(shown.constBits(), shown.bytesPerLine(), shown.width(), shown.height());
    const std::string line = ChecksumLine(frame.Index(), shown.width(), shown.height(), crc) + "\n";
    std::fputs(line.c_str(), out_);
}

void ChecksumOutput::Finish() {
    std::fflush(out_);
}
