#include "saver/SaverDisplay.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <span>
#include <stdexcept>
#include <type_traits>

#include "core/WidenPixels.h"
#include "platform/XcbPresenter.h"
#include "saver/BlockEnlarge.h"
#include "saver/BlockSender.h"
#include "saver/ChangedBlocks.h"
#include "saver/SaverWindow.h"
#include "water/RenderWaterTiles.h"

namespace {

// Tiles of the effects' picture compared as one: small enough to leave out
// the still water between rings of ripples, large enough to keep the puts
// few; those the water draws in, so that its record of what it drew can
// spare comparing the rest.
constexpr int TileWidth = WaterTileSide;
constexpr int TileRows = WaterTileSide;

// Rectangle `block` of the image into the converted frame, which has the
// image's size.
void Convert(const TDIB& image, const BlockRect& block, QImage& converted) {
    uchar* const top = converted.bits();
    for (int y = block.y; y < block.y + block.height; ++y) {
        std::memcpy(top + y * converted.bytesPerLine() + block.x, image.ScanLine(y) + block.x,
                    static_cast<std::size_t>(block.width));
    }
}

void Convert(const ColourPlanes& image, const BlockRect& block, QImage& converted) {
    uchar* const top = converted.bits();
    for (int y = block.y; y < block.y + block.height; ++y) {
        auto* out = reinterpret_cast<uint32_t*>(top + y * converted.bytesPerLine()) + block.x;
        WidenColourRow(
            image[Channel::Red].ScanLine(y) + block.x, image[Channel::Green].ScanLine(y) + block.x,
            image[Channel::Blue].ScanLine(y) + block.x, out, static_cast<std::size_t>(block.width));
    }
}

}  // namespace

SaverDisplay::SaverDisplay(SaverWindow& window, QSize pictureSize, int pixelSize, int fps)
    : window_(window),
      presenter_(XcbPresenter::Start(window.Connection(), window.Window())),
      pictureSize_(pictureSize),
      pixelSize_(pixelSize),
      pacer_(fps) {
    if (!presenter_) {
        throw SaverWindowError("the window is not 24-bit TrueColor");
    }
    blockSender_ = std::make_unique<BlockSender>(window.Connection(), window.Window());
}

SaverDisplay::~SaverDisplay() = default;

void SaverDisplay::PutImage(const TDIB& image) {
    Put(image);
}

void SaverDisplay::PutImage(const ColourPlanes& image) {
    Put(image);
}

template <typename Image>
void SaverDisplay::Put(const Image& image) {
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
    const std::span<const TDIB> planes = PlanesOf(image);
    std::vector<PlaneBytes> bytes;
    for (std::size_t c = 0; c < planes.size(); ++c) {
        bytes.push_back(
            {planes[c].ScanLine(0), planes[c].RowStep(), record_[c].data(), size.width()});
    }
    // When the water drew this frame over the one the screen shows, only the
    // tiles it wrote can differ; and where it found its changes itself, the
    // record is not read, and left behind in those tiles.
    const WaterTilesDrawn& drawn = LastWaterTilesDrawn();
    const std::array<uint64_t, ChannelCount> generations = PlaneGenerations(image);
    const bool drawnOverShown = static_cast<std::size_t>(drawn.planes) == planes.size() &&
                                drawn.width == size.width() && drawn.height == size.height() &&
                                drawn.after == generations && drawn.before == recordGenerations_;
    recordGenerations_ = generations;
    const auto tiles = static_cast<std::size_t>((size.width() + TileWidth - 1) / TileWidth) *
                       static_cast<std::size_t>((size.height() + TileRows - 1) / TileRows);
    if (stale_.size() != tiles) {
        stale_.assign(tiles, 0);
    }
    std::vector<BlockRect> blocks;
    if (drawnOverShown && drawn.changesKnown && drawn.changed.size() == tiles) {
        std::vector<BlockRect> changes(tiles);
        for (std::size_t t = 0; t < tiles; ++t) {
            const PixelRect& c = drawn.changed[t];
            if (c.right > c.left) {
                changes[t] = {c.left, c.top, c.right - c.left, c.bottom - c.top};
            }
            stale_[t] |= drawn.written[t];
        }
        blocks = JoinedChanges(changes, drawn.across, TileRows);
    } else {
        // Tiles whose record was left behind go whole, and are recorded anew.
        if (std::find(stale_.begin(), stale_.end(), 1) != stale_.end()) {
            blocks = RecordTiles(bytes, size.width(), size.height(), TileWidth, TileRows, stale_);
            std::fill(stale_.begin(), stale_.end(), 0);
        }
        const std::span<const uint8_t> mayDiffer =
            drawnOverShown ? std::span<const uint8_t>(drawn.written) : std::span<const uint8_t>();
        const std::vector<BlockRect> changed =
            ChangedBlocks(bytes, size.width(), size.height(), TileWidth, TileRows, mayDiffer);
        blocks.insert(blocks.end(), changed.begin(), changed.end());
    }
    for (const BlockRect& block : blocks) {
        Convert(image, block, converted_);
        pending_.emplace_back(block.x, block.y, block.width, block.height);
        pendingPixels_ += static_cast<long long>(block.width) * block.height;
    }
    // A whole frame already prepared is prepared anew; much of the frame is
    // better sent whole, through shared memory.
    if (wholePending_ ||
        pendingPixels_ * 2 > static_cast<long long>(size.width()) * size.height()) {
        PrepareWhole();
    }
}

template <typename Image>
void SaverDisplay::PutWhole(const Image& image) {
    if (!ConvertToDisplayImage(image, converted_)) {
        throw std::bad_alloc();
    }
    const std::span<const TDIB> planes = PlanesOf(image);
    const auto width = static_cast<std::size_t>(image.Width());
    record_.resize(planes.size());
    for (std::size_t c = 0; c < planes.size(); ++c) {
        record_[c].resize(width * static_cast<std::size_t>(image.Height()));
        for (int y = 0; y < image.Height(); ++y) {
            std::memcpy(record_[c].data() + width * static_cast<std::size_t>(y),
                        planes[c].ScanLine(y), width);
        }
    }
    recordGenerations_ = PlaneGenerations(image);
    stale_.clear();
    recordColour_ = std::is_same_v<Image, ColourPlanes>;
    recordSize_ = QSize(image.Width(), image.Height());
    screenKnown_ = converted_.format() != QImage::Format_Indexed8;
    knownCorner_ = Corner();
    knownArea_ = window_.Size();
    PrepareWhole();
}

bool SaverDisplay::ScreenShows(QSize size, bool colour) const {
    return screenKnown_ && recordSize_ == size && recordColour_ == colour &&
           converted_.size() == size && Corner() == knownCorner_ && window_.Size() == knownArea_;
}

void SaverDisplay::PrepareWhole() {
    Enlarge();
    presenter_->Prepare(Shown(), knownCorner_, knownArea_, {0, Shown().height()});
    wholePending_ = true;
    pending_.clear();
    pendingPixels_ = 0;
}

void SaverDisplay::Enlarge() {
    const int n = pixelSize_;
    if (n == 1 || converted_.isNull()) {
        return;
    }
    const QSize size = converted_.size() * n;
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
    const auto place = [](int shown, int room) { return shown > room ? 0 : (room - shown) / 2; };
    const QSize shown = converted_.size() * pixelSize_;
    return {place(shown.width(), area.width()), place(shown.height(), area.height())};
}

void SaverDisplay::Flip() {
    pacer_.Wait();
    if (wholePending_) {
        presenter_->Show();
    } else {
        blockSender_->Send(converted_, pixelSize_, knownCorner_, knownArea_, pending_);
    }
    wholePending_ = false;
    pending_.clear();
    pendingPixels_ = 0;
}

void SaverDisplay::Reshown() {
    presenter_->Forget();
    Enlarge();
    knownCorner_ = Corner();
    knownArea_ = window_.Size();
    presenter_->Repaint(Shown(), knownCorner_, knownArea_, {});
    // The repaint showed every change not yet flipped.
    screenKnown_ = !converted_.isNull() && converted_.format() != QImage::Format_Indexed8;
    wholePending_ = false;
    pending_.clear();
    pendingPixels_ = 0;
}
