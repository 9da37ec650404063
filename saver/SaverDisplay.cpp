#include "saver/SaverDisplay.h"

#include <stdexcept>

#include "platform/XcbPresenter.h"
#include "saver/BlockEnlarge.h"
#include "saver/SaverWindow.h"

SaverDisplay::SaverDisplay(SaverWindow& window, QSize pictureSize, int pixelSize, int fps)
    : window_(window),
      presenter_(XcbPresenter::Start(window.Connection(), window.Window())),
      pictureSize_(pictureSize),
      pixelSize_(pixelSize),
      pacer_(fps) {
    if (!presenter_) {
        throw SaverWindowError("the window is not 24-bit TrueColor");
    }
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
    const int n = pixelSize_;
    if (n > 1) {
        const QSize size = converted_.size() * n;
        if (shown_.size() != size || shown_.format() != converted_.format()) {
            shown_ = QImage(size, converted_.format());
            if (converted_.format() == QImage::Format_Indexed8) {
                shown_.setColorTable(converted_.colorTable());
            }
            changed = {0, converted_.height()};
        }
        EnlargeRows(converted_.constBits(), static_cast<std::size_t>(converted_.bytesPerLine()),
                    shown_.bits(), static_cast<std::size_t>(shown_.bytesPerLine()),
                    converted_.width(), converted_.depth() / 8, n, changed.first, changed.count);
        changed = {changed.first * n, changed.count * n};
    }
    presenter_->Prepare(Shown(), Corner(), window_.Size(), changed);
}

QPoint SaverDisplay::Corner() const {
    // Centred; a picture larger than the area (its last blocks partial) starts at its corner.
    const QSize area = window_.Size();
    const auto place = [](int shown, int room) { return shown > room ? 0 : (room - shown) / 2; };
    return {place(Shown().width(), area.width()), place(Shown().height(), area.height())};
}

void SaverDisplay::Flip() {
    pacer_.Wait();
    presenter_->Show();
}

void SaverDisplay::Reshown() {
    presenter_->Forget();
    presenter_->Repaint(Shown(), Corner(), window_.Size(), {});
}
