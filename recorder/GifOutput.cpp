/*
 * Writes frames through giflib as one image each. Add has Canvas turn a frame into levels or
 * indices, opens the GIF with Begin on the first frame and puts that one whole; a later frame is
 * put as its difference from shown_. UsePalette has to come before the first Add, because Begin
 * writes the colour table once. Finish closes the GIF before committing file_, so the closing
 * bytes are in the file when it is renamed.
 */
#include "recorder/GifOutput.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "recorder/ShownColour.h"

namespace {

// GIF delays are whole hundredths of a second, and players stretch delays
// below two hundredths; two is the nearest to a 60 Hz display they honour.
constexpr int FrameDelayHundredths = 2;
// GIF stores widths and heights in 16 bits.
constexpr int LargestGifSide = 65535;

// giflib's output callback. A failed write returns -1, which differs from the length asked for,
// and giflib then reports an error to the call that was writing.
int WriteToFile(GifFileType* gif, const GifByteType* data, int length) {
    auto* file = static_cast<QIODevice*>(gif->UserData);
    return static_cast<int>(file->write(reinterpret_cast<const char*>(data), length));
}

}  // namespace

GifOutput::GifOutput(const QString& path, int scale)
    : file_(path, ReplacingFile::Sync::ToDisk), scale_(scale) {}

// The presence of indices_ is what sends Canvas down the colour path. The palette is kept beside
// it because Begin writes its colours and Add needs its table size.
void GifOutput::UsePalette(const GifPalette& palette) {
    palette_ = palette;
    indices_.emplace(*palette_, scale_);
}

GifOutput::~GifOutput() {
    // Unfinished: the temporary file is dropped with file_.
    if (gif_ != nullptr) {
        // Closing may still write, which works because file_ is a member and is destroyed only
        // after this body has run.
        EGifCloseFile(gif_, nullptr);
    }
}

void GifOutput::Fail(const char* what, int gifError) const {
    // giflib only knows that a write failed; the file knows why.
    std::string reason = file_.WriteFailure();
    if (reason.empty()) {
        const char* gifReason = GifErrorString(gifError);
        reason = gifReason != nullptr ? gifReason : "unknown error";
    }
    throw std::runtime_error("cannot write the GIF '" + file_.Target().toStdString() + "' (" +
                             what + "): " + reason);
}

void GifOutput::Begin(int width, int height) {
    int error = 0;
    gif_ = EGifOpen(&file_.Device(), WriteToFile, &error);
    if (gif_ == nullptr) {
        Fail("open", error);
    }
    // Extensions belong to GIF89a, and the version goes out with the header, so it has to be
    // chosen before EGifPutScreenDesc.
    EGifSetGifVersion(gif_, true);

    std::array<GifColorType, 256> table{};  // entries past a palette's colours stay black
    int tableSize = 256;
    if (palette_) {
        for (std::size_t i = 0; i < palette_->colours.size(); ++i) {
            // Each cast keeps the low byte of its shift: 0x00123456 gives 0x12, 0x34 and 0x56.
            const uint32_t rgb = palette_->colours[i];
            table[i] = {static_cast<GifByteType>(rgb >> 16), static_cast<GifByteType>(rgb >> 8),
                        static_cast<GifByteType>(rgb)};
        }
        tableSize = palette_->TableSize();
    } else {
        for (int i = 0; i < 256; ++i) {
            const auto level = static_cast<GifByteType>(i);
            table[static_cast<std::size_t>(i)] = {level, level, level};
        }
    }
    // giflib makes a colour map only for a power of two entries, which both 256 and TableSize
    // satisfy. EGifPutScreenDesc keeps its own copy, so the map is freed before the status is
    // tested and does not leak when Fail throws.
    ColorMapObject* colours = GifMakeMapObject(tableSize, table.data());
    const int status = EGifPutScreenDesc(gif_, width, height, 8, 0, colours);
    GifFreeMapObject(colours);
    if (status != GIF_OK) {
        Fail("header", gif_->Error);
    }

    // Loops for ever.
    static constexpr GifByteType Netscape[] = "NETSCAPE2.0";
    static constexpr GifByteType LoopForEver[] = {1, 0, 0};
    // Netscape holds 12 bytes with the literal's closing zero, which the length 11 leaves out. The
    // two bytes after the 1 in LoopForEver are the loop count, where 0 means without end.
    if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(gif_, 11, Netscape) != GIF_OK ||
        EGifPutExtensionBlock(gif_, 3, LoopForEver) != GIF_OK ||
        EGifPutExtensionTrailer(gif_) != GIF_OK) {
        Fail("loop", gif_->Error);
    }
}

void GifOutput::Put(const GifFrameUpdate& update) {
    GraphicsControlBlock control{};
    // UpdateBetween relies on this: pixels outside its rectangle or marked transparent are not
    // drawn again, so the earlier images have to stay in place.
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = FrameDelayHundredths;
    control.TransparentColor =
        update.transparentIndex >= 0 ? update.transparentIndex : NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    // A graphics control extension applies to the image that follows it, so it has to be written
    // before the image descriptor.
    if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_OK) {
        Fail("frame", gif_->Error);
    }
    if (EGifPutImageDesc(gif_, update.left, update.top, update.width, update.height, false,
                         nullptr) != GIF_OK) {
        Fail("frame", gif_->Error);
    }
    // giflib takes a non-const row.
    std::vector<GifByteType> row(static_cast<std::size_t>(update.width));
    for (int y = 0; y < update.height; ++y) {
        const auto* source = &update.pixels[static_cast<std::size_t>(y) * update.width];
        std::copy_n(source, update.width, row.begin());
        if (EGifPutLine(gif_, row.data(), update.width) != GIF_OK) {
            Fail("frame", gif_->Error);
        }
    }
}

// With a palette, grey frames go through it too, since all images share one colour table and
// shown_ has to hold the same kind of value throughout.
const GreyCanvas& GifOutput::Canvas(const RecordedFrame& recorded) {
    if (indices_) {
        return indices_->Of(recorded.Shown());
    }
    if (ShowsColour(recorded.Shown())) {
        throw std::runtime_error("cannot write the GIF '" + file_.Target().toStdString() +
                                 "': a colour frame came without the run's palette");
    }
    return recorded.Canvas();
}

void GifOutput::Add(const RecordedFrame& recorded) {
    const GreyCanvas& frame = Canvas(recorded);
    if (gif_ == nullptr) {
        if (frame.width > LargestGifSide || frame.height > LargestGifSide) {
            throw std::runtime_error("cannot write the GIF '" + file_.Target().toStdString() +
                                     "': frames of " + std::to_string(frame.width) + " x " +
                                     std::to_string(frame.height) +
                                     " pixels are larger than GIF allows");
        }
        Begin(frame.width, frame.height);
        // The first frame covers the whole GIF.
        GifFrameUpdate whole;
        whole.width = frame.width;
        whole.height = frame.height;
        whole.pixels = frame.pixels;
        Put(whole);
    } else {
        // Passing the table size keeps the transparent index writable. A palette of 5 colours has
        // a table of 8, so 5, 6 and 7 are taken by no pixel and one of them is always free.
        Put(UpdateBetween(shown_, frame, palette_ ? palette_->TableSize() : 256));
    }
    // The whole frame is kept, not the update, because drawing the update over the old picture
    // leaves exactly this frame on show. It has to be a copy, as the canvas behind the reference
    // may be reused for the next frame.
    shown_ = frame;
}

void GifOutput::Finish() {
    if (gif_ == nullptr) {
        throw std::runtime_error("no frame was shown, so the GIF '" + file_.Target().toStdString() +
                                 "' was not written");
    }
    int error = 0;
    const int status = EGifCloseFile(gif_, &error);
    // Cleared before the status is tested: Fail throws, and the destructor would otherwise close
    // the same GIF again.
    gif_ = nullptr;
    if (status != GIF_OK) {
        Fail("end", error);
    }
    file_.Commit();
}
