#include "saver/SaverDisplay.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>

#include "core/WidenPixels.h"
#include "platform/DisplayImage.h"
#include "platform/XcbPresenter.h"
#include "saver/BlockEnlarge.h"
#include "saver/BlockSender.h"
#include "saver/FrameRateText.h"
#include "saver/SaverWindow.h"
#include "water/RenderWaterTiles.h"

namespace {

// Tiles of the effects' picture compared as one: small enough to leave out
// the still water between rings of ripples, large enough to keep the puts
// few; those the water draws in, so that its account of what it drew can
// spare comparing the rest.
constexpr int TileSide = WaterTileSide;

// Rectangle `block` of the image into the converted frame, which has the
// image's size.
void Convert(const TDIB& image, const PixelRect& block, QImage& converted) {
    uchar* const top = converted.bits();
    for (int y = block.top; y < block.bottom; ++y) {
        std::memcpy(top + y * converted.bytesPerLine() + block.left, image.ScanLine(y) + block.left,
                    static_cast<std::size_t>(block.Width()));
    }
}

// Rectangle `block` of the image widened into rows of `stride` pixels from `top`.
void Widen(const ColourPlanes& image, const PixelRect& block, uint32_t* top, std::size_t stride) {
    for (int y = block.top; y < block.bottom; ++y) {
        WidenColourRow(image[Channel::Red].ScanLine(y) + block.left,
                       image[Channel::Green].ScanLine(y) + block.left,
                       image[Channel::Blue].ScanLine(y) + block.left,
                       top + static_cast<std::size_t>(y) * stride + block.left,
                       static_cast<std::size_t>(block.Width()));
    }
}

void Convert(const ColourPlanes& image, const PixelRect& block, QImage& converted) {
    Widen(image, block, reinterpret_cast<uint32_t*>(converted.bits()),
          static_cast<std::size_t>(converted.bytesPerLine()) / sizeof(uint32_t));
}

}  // namespace

SaverDisplay::SaverDisplay(SaverWindow& window, QSize pictureSize, int pixelSize, long frameNs,
                           bool showFps)
    : window_(window),
      // Its own window is black already; the others, the desktop's root
      // above all, keep the background the server paints what they uncover
      // with: the desktop that a later --grab takes.
      presenter_(XcbPresenter::Start(window.Connection(), window.Window(), false)),
      pictureSize_(pictureSize),
      pixelSize_(pixelSize),
      pacer_(frameNs),
      record_(TileSide) {
    if (!presenter_) {
        throw SaverWindowError("the window is not 24-bit TrueColor");
    }
    blockSender_ = std::make_unique<BlockSender>(window.Connection(), window.Window());
    if (showFps) {
        frameRate_ = std::make_unique<FrameRateText>(window.Connection(), window.Window());
    }
}

SaverDisplay::~SaverDisplay() = default;

void SaverDisplay::PutImage(const TDIB& image, const FrameChanges& changes) {
    Put(image, changes);
}

void SaverDisplay::PutImage(const ColourPlanes& image, const FrameChanges& changes) {
    Put(image, changes);
}

template <typename Image>
void SaverDisplay::Put(const Image& image, const FrameChanges& changes) {
    constexpr bool colour = std::is_same_v<Image, ColourPlanes>;
    const QSize size(image.Width(), image.Height());
    if constexpr (!colour) {
        // An indexed frame's colours may change without its pixels.
        if (!IsGreyRamp(image.ColorTable())) {
            PutWhole(image);
            return;
        }
    }
    if (image.Empty() || !ScreenShows(size, colour)) {
        PutWhole(image);
        return;
    }
    // A frame changed nearly everywhere (a turn, a fade) goes whole without
    // being compared tile by tile; a drawing that tells its changes is taken
    // at its word.
    if (changes.planes == 0 && record_.MostlyChanged(PlanesOf(image))) {
        PutWhole(image, RecordKept::Sample);
        return;
    }
    // After frames that went whole the record holds only what judges them.
    if (!record_.Complete()) {
        PutWhole(image);
        return;
    }
    putChanges_.Clear();
    record_.TakeChanges(PlanesOf(image), changes, putChanges_);
    for (const PixelRect& block : putChanges_.Rects()) {
        Convert(image, block, converted_);
        pending_.Add(block);
    }
    // A whole frame already prepared is prepared anew; much of the frame is
    // better sent whole, through shared memory.
    if (wholePending_ ||
        pending_.Pixels() * 2 > static_cast<long long>(size.width()) * size.height()) {
        PrepareWhole();
    }
}

template <typename Image>
void SaverDisplay::PutWhole(const Image& image, RecordKept kept) {
    constexpr bool colour = std::is_same_v<Image, ColourPlanes>;
    const QSize size(image.Width(), image.Height());
    convertedHolds_ = true;
    if (colour && converted_.size() == size && converted_.format() == QImage::Format_RGB32 &&
        converted_.isDetached()) {
        if constexpr (colour) {
            // A frame whose record is a sample is followed by another that
            // goes whole: widened straight into the segment that the screen
            // takes it from, converted_ keeping only its size.
            if (kept == RecordKept::Sample && pixelSize_ == 1) {
                if (uint32_t* segment = presenter_->PrepareShared(size, Corner(), window_.Size())) {
                    Widen(image, {0, 0, size.width(), size.height()}, segment,
                          static_cast<std::size_t>(size.width()));
                    convertedHolds_ = false;
                }
            }
        }
        if (convertedHolds_) {
            // Widened straight into the frame of the size already there.
            Convert(image, {0, 0, size.width(), size.height()}, converted_);
        }
    } else if (!ConvertToDisplayImage(image, converted_)) {
        throw std::bad_alloc();
    }
    if (kept == RecordKept::Sample) {
        record_.TakeSample(PlanesOf(image));
    } else {
        record_.TakeWhole(PlanesOf(image));
    }
    screenKnown_ = converted_.format() != QImage::Format_Indexed8;
    knownCorner_ = Corner();
    knownArea_ = window_.Size();
    if (convertedHolds_) {
        PrepareWhole();
    } else {
        wholePending_ = true;
        pending_.Clear();
    }
}

bool SaverDisplay::ScreenShows(QSize size, bool colour) const {
    return screenKnown_ && record_.Holds(size.width(), size.height(), colour ? ChannelCount : 1) &&
           converted_.size() == size && Corner() == knownCorner_ && window_.Size() == knownArea_;
}

void SaverDisplay::PrepareWhole() {
    // Blocks of 32-bit pixels are enlarged straight into the segment the
    // screen takes them from, where there is one for them.
    const QSize size = converted_.size() * pixelSize_;
    uint32_t* segment = pixelSize_ > 1 && converted_.format() == QImage::Format_RGB32
                            ? presenter_->PrepareShared(size, knownCorner_, knownArea_)
                            : nullptr;
    if (segment != nullptr) {
        EnlargeRows(converted_.constBits(), static_cast<std::size_t>(converted_.bytesPerLine()),
                    reinterpret_cast<uint8_t*>(segment),
                    static_cast<std::size_t>(size.width()) * sizeof(uint32_t), converted_.width(),
                    sizeof(uint32_t), pixelSize_, 0, converted_.height());
    } else {
        Enlarge();
        presenter_->Prepare(Shown(), knownCorner_, knownArea_,
                            {0, 0, Shown().width(), Shown().height()});
    }
    wholePending_ = true;
    pending_.Clear();
}

void SaverDisplay::Enlarge() {
    const int n = pixelSize_;
    if (n == 1 || converted_.isNull()) {
        return;
    }
    // Frames sent in blocks are enlarged as they are sent: the whole frame anew.
    const QSize size = converted_.size() * n;
    // The buffer is kept while size and format hold, so only its pixels are rewritten.
    if (shown_.size() != size || shown_.format() != converted_.format()) {
        shown_ = QImage(size, converted_.format());
    }
    if (converted_.format() == QImage::Format_Indexed8) {
        shown_.setColorTable(converted_.colorTable());
    }
    EnlargeRows(converted_.constBits(), static_cast<std::size_t>(converted_.bytesPerLine()),
                shown_.bits(), static_cast<std::size_t>(shown_.bytesPerLine()), converted_.width(),
                converted_.depth() / 8, n, 0, converted_.height());
}

QPoint SaverDisplay::Corner() const {
    // Centred; a picture larger than the area (its last blocks partial) starts at its corner.
    const QSize area = window_.Size();
    // With 1000 pixels of room, 900 shown start at 50 and 1200 start at 0.
    const auto place = [](int shown, int room) { return shown > room ? 0 : (room - shown) / 2; };
    const QSize shown = converted_.size() * pixelSize_;
    return {place(shown.width(), area.width()), place(shown.height(), area.height())};
}

void SaverDisplay::Flip() {
    pacer_.Wait();
    if (wholePending_) {
        presenter_->Show();
    } else {
        blockSender_->Send(converted_, pixelSize_, knownCorner_, knownArea_, pending_.Rects());
    }
    wholePending_ = false;
    pending_.Clear();
    if (frameRate_) {
        frameRate_->Shown(window_.Size());
    }
}

void SaverDisplay::Hold() {
    pacer_.Wait();
    if (frameRate_) {
        frameRate_->Shown(window_.Size());
    }
}

void SaverDisplay::Reshown() {
    if (!convertedHolds_) {
        // The last frame is only in the segment it was widened into.
        const uint32_t* frame = presenter_->SharedFrame();
        const auto width = static_cast<std::size_t>(converted_.width());
        for (int y = 0; y < converted_.height(); ++y) {
            std::copy_n(frame + static_cast<std::size_t>(y) * width, width,
                        reinterpret_cast<uint32_t*>(converted_.scanLine(y)));
        }
        convertedHolds_ = true;
    }
    presenter_->Forget();
    Enlarge();
    knownCorner_ = Corner();
    knownArea_ = window_.Size();
    presenter_->Repaint(Shown(), knownCorner_, knownArea_, {});
    // The repaint showed every change not yet flipped.
    screenKnown_ = !converted_.isNull() && converted_.format() != QImage::Format_Indexed8;
    wholePending_ = false;
    pending_.Clear();
}
