/*
 * Plays input into the main window and swaps the picture its effects use, on behalf of an outside
 * tool. Mouse input is sent as Qt events and buttons are clicked on the real widgets, so the
 * window's own handlers run before the call returns. Pictures are copied into the program's own
 * image types and handed to the form.
 */
#include "platform/WindowRemote.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>
#include <cstdint>
#include <utility>

#include "app/StoredForm.h"
#include "platform/FormWindow.h"
#include "platform/TDXDraw.h"

namespace {

// A real mouse event, so that the display's own translation to its pixels runs.
void SendMouse(TDXDraw* display, QEvent::Type type, int x, int y) {
    const QPointF local(x, y);
    // Passed twice below, as the button that caused the event and as the buttons held: a move
    // therefore never looks like a drag.
    const Qt::MouseButton button = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, local, display->mapToGlobal(local), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(display, &event);
}

}  // namespace

bool WindowRemote::Click(const QString& button) {
    QPushButton* target = window_.ButtonNamed(button);
    if (target == nullptr) {
        return false;
    }
    // True means the button was found, not that it acted: Qt ignores a click on a disabled button.
    target->click();
    return true;
}

void WindowRemote::MouseDown(int x, int y) {
    SendMouse(window_.Display(), QEvent::MouseButtonPress, x, y);
}

void WindowRemote::MouseMove(int x, int y) {
    SendMouse(window_.Display(), QEvent::MouseMove, x, y);
}

void WindowRemote::ResizeDisplay(int width, int height) {
    // The panel keeps its height below the display area.
    const auto side = [](int64_t wanted) {
        // The sum is made in 64 bits because a height near the int limit plus the panel would
        // overflow. Negative sides become 0 and huge ones QWIDGETSIZE_MAX.
        return static_cast<int>(std::clamp<int64_t>(wanted, 0, QWIDGETSIZE_MAX));
    };
    window_.resize(side(width), side(int64_t{height} + StoredForm::PanelHeight));
}

void WindowRemote::Close() {
    window_.close();
}

bool WindowRemote::WaterSceneRunning() const {
    return window_.Form().WaterSceneRunning();
}

void WindowRemote::OnFrameShown(std::function<void(const QImage& shown)> observer) {
    // There is one slot, so a new observer replaces the last; an empty one ends the reports, as
    // Flip tests it before calling.
    window_.Display()->OnFlip = std::move(observer);
}

void WindowRemote::OnPresentFrameReturned(std::function<void()> observer) {
    window_.Form().OnPresentFrameReturned = std::move(observer);
}

QSize WindowRemote::PictureSize() const {
    const TfrmVorlume& form = window_.Form();
    return {form.PlayedWidth(), form.PlayedHeight()};
}

bool WindowRemote::ReplacePicture(const QImage& picture) {
    const TDIB& stored = window_.Form().Background.DIB;
    return picture.width() == stored.Width() && picture.height() == stored.Height() &&
           SetPicture(picture);
}

bool WindowRemote::SetPicture(const QImage& picture) {
    TfrmVorlume& form = window_.Form();
    const QImage::Format format = picture.format();
    if (picture.isNull() ||
        (format != QImage::Format_Grayscale8 && format != QImage::Format_RGB32)) {
        return false;
    }
    if (format == QImage::Format_Grayscale8) {
        TDIB grey;
        grey.SetSize(picture.width(), picture.height(), 8);
        grey.ColorTable() = GreyRampPalette();
        for (int y = 0; y < grey.Height(); ++y) {
            // Row by row, because QImage pads its lines to four bytes: a picture 5 pixels wide has
            // lines of 8 bytes.
            std::copy_n(picture.constScanLine(y), picture.width(), grey.ScanLine(y));
        }
        form.SetPicture(grey);
        return true;
    }
    ColourPlanes planes;
    planes.SetSize(picture.width(), picture.height());
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            planes[Channel::Red].ScanLine(y)[x] = static_cast<uint8_t>(qRed(row[x]));
            planes[Channel::Green].ScanLine(y)[x] = static_cast<uint8_t>(qGreen(row[x]));
            planes[Channel::Blue].ScanLine(y)[x] = static_cast<uint8_t>(qBlue(row[x]));
        }
    }
    form.SetPicture(planes);
    return true;
}
