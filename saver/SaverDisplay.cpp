/*
 * Turns each frame an effect puts out into an update of the X window. PutImage converts it, and
 * Prepare then chooses between two routes: small changes are listed as blocks for BlockSender,
 * anything else is enlarged whole for XcbPresenter. Flip waits for the frame's time and sends by
 * the route chosen, so it belongs after PutImage. The fields previous_, knownCorner_ and
 * knownArea_ record what was last prepared, and the block route relies on them matching the
 * screen.
 */
#include "saver/SaverDisplay.h"

#include <stdexcept>

#include "platform/XcbPresenter.h"
#include "saver/BlockEnlarge.h"
#include "saver/BlockSender.h"
#include "saver/ChangedBlocks.h"
#include "saver/SaverWindow.h"

namespace {

// Rows of the effects' picture compared as one strip: small enough to leave
// out the still water between ripples, large enough to keep the puts few.
constexpr int StripRows = 8;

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
    ChangedRows changed;
    if (!ConvertToDisplayImage(image, converted_, &changed)) {
        throw std::bad_alloc();
    }
    Prepare(changed);
}

void SaverDisplay::PutImage(const ColourPlanes& image) {
    ChangedRows changed;
    if (!ConvertToDisplayImage(image, converted_, &changed)) {
        throw std::bad_alloc();
    }
    Prepare(changed);
}

void SaverDisplay::Prepare(ChangedRows changed) {
    const QPoint corner = Corner();
    const QSize area = window_.Size();
    sendBlocks_ = FindBlocks(changed, corner, area);
    if (sendBlocks_) {
        return;
    }
    Enlarge();
    // A deep copy: plain assignment would share the pixels with converted_ and force a new buffer
    // at the next write.
    previous_ = converted_.copy();
    presenter_->Prepare(Shown(), corner, area, {0, Shown().height()});
    screenKnown_ = true;
    knownCorner_ = corner;
    knownArea_ = area;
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

bool SaverDisplay::FindBlocks(ChangedRows changed, QPoint corner, QSize area) {
    const QImage::Format format = converted_.format();
    // An indexed frame's colours may change without its pixels.
    if (!screenKnown_ || corner != knownCorner_ || area != knownArea_ ||
        previous_.size() != converted_.size() || previous_.format() != format ||
        format == QImage::Format_Indexed8) {
        return false;
    }
    // Besides finding the blocks, this brings previous_ up to date in the compared rows, so a
    // second call for the same frame would find nothing. When the whole frame goes after all,
    // Prepare replaces previous_ anyway.
    const std::vector<BlockRect> blocks = ChangedBlocks(
        converted_.constBits(), static_cast<std::size_t>(converted_.bytesPerLine()),
        previous_.bits(), static_cast<std::size_t>(previous_.bytesPerLine()), converted_.width(),
        converted_.depth() / 8, changed.first, changed.count, StripRows);
    // Sums the area of the blocks: of a 320 x 200 frame, 64000 pixels, up to 32000 may go as
    // blocks, and more sends the frame whole.
    long long pixels = 0;
    blocks_.clear();
    for (const BlockRect& block : blocks) {
        pixels += static_cast<long long>(block.width) * block.height;
        // In the frame's own pixels; Send is given pixelSize_ to scale them.
        blocks_.emplace_back(block.x, block.y, block.width, block.height);
    }
    // Much of the frame is better sent whole, through shared memory.
    return pixels * 2 <= static_cast<long long>(converted_.width()) * converted_.height();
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
    // The wait comes before the send, so the frame is not shown ahead of its time.
    pacer_.Wait();
    if (sendBlocks_) {
        blockSender_->Send(converted_, pixelSize_, knownCorner_, knownArea_, blocks_);
    } else {
        presenter_->Show();
    }
}

void SaverDisplay::Reshown() {
    presenter_->Forget();
    Enlarge();
    knownCorner_ = Corner();
    knownArea_ = window_.Size();
    presenter_->Repaint(Shown(), knownCorner_, knownArea_, {});
    previous_ = converted_.copy();
    // Stays false when no frame has been converted yet, so the first one goes whole.
    screenKnown_ = !previous_.isNull();
    sendBlocks_ = false;
}
