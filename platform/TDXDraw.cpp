#include "platform/TDXDraw.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QWindow>
#include <cmath>
#include <string>

#include "platform/DisplayImage.h"
#include "platform/VBlankClock.h"
#include "platform/XcbPresenter.h"

namespace {

double DevicePixelRatioOf(const QWidget* widget) {
    return widget->devicePixelRatioF();
}

bool DirectPathWanted() {
    return QGuiApplication::platformName() == QLatin1String("xcb") &&
           qgetenv("VORLUME_DIRECT_X11") != "0";
}

xcb_connection_t* XcbConnection() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

}  // namespace

TDXDraw::TDXDraw(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The display hears of the close request before the window's own handler.
    if (parent != nullptr) parent->window()->installEventFilter(this);
    directWanted_ = DirectPathWanted();
    if (directWanted_) {
        // An X window of its own that Qt never paints: no backing store. The
        // panel beside it stays inside the main window's.
        QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
        setAttribute(Qt::WA_NativeWindow);
        setAttribute(Qt::WA_PaintOnScreen);
    }
}

TDXDraw::~TDXDraw() = default;

QSize TDXDraw::DisplaySize() const {
    // Logical pixels, as the panel's: the window looks the same at every
    // device pixel ratio.
    return size();
}

int TDXDraw::DisplayWidth() const {
    return DisplaySize().width();
}
int TDXDraw::DisplayHeight() const {
    return DisplaySize().height();
}

bool TDXDraw::CanDraw() const {
    return initialized_ && !finalized_ && hasBackBuffer_;
}

void TDXDraw::Initialize() {
    initialized_ = true;
    if (directWanted_) {
        StartDirect();
    }
    MakeBlackBackBuffer();
}

void TDXDraw::StartDirect() {
    // Straight to X only where an image pixel is a screen pixel; at another
    // ratio Qt scales the image.
    if (DevicePixelRatioOf(this) == 1.0) {
        direct_ = XcbPresenter::Start(XcbConnection(), winId());
    }
    if (!direct_) {
        setAttribute(Qt::WA_PaintOnScreen, false);
    }
}

bool TDXDraw::DirectUsable() {
    if (!direct_) {
        return false;
    }
    if (DevicePixelRatioOf(this) != 1.0) {
        // Moved to a screen of another ratio: Qt scales from now on, and
        // its backing store holds nothing of ours yet.
        bufferOnScreen_ = false;
        surroundPainted_ = false;
        direct_.reset();
        setAttribute(Qt::WA_PaintOnScreen, false);
        update();
        return false;
    }
    if (direct_->Window() != internalWinId()) {
        // Qt made the window anew, which shows nothing of ours yet.
        bufferOnScreen_ = false;
        direct_.reset();
        StartDirect();
        update();
    }
    return direct_ != nullptr;
}

void TDXDraw::Finalize() {
    finalized_ = true;
    bufferOnScreen_ = false;
    hasBackBuffer_ = false;
    backBuffer_ = QImage();
    screenImageStale_ = true;
    // The window keeps what it shows until it is next painted, as on Qt's path.
    if (direct_) {
        direct_->ReleaseBuffers();
    }
}

void TDXDraw::MakeBlackBackBuffer() {
    const QSize size = DisplaySize();
    bufferOnScreen_ = false;
    hasBackBuffer_ = true;
    screenImageStale_ = true;
    blackBuffer_ = true;
    if (size.isEmpty()) {
        backBuffer_ = QImage();
        return;
    }
    backBuffer_ = QImage(size, QImage::Format_Grayscale8);
    backBuffer_.fill(0);
    update();
}

void TDXDraw::PutImage(const TDIB& image) {
    const bool previousOnScreen = bufferOnScreen_;
    bufferOnScreen_ = false;
    hasBackBuffer_ = false;
    screenImageStale_ = true;
    blackBuffer_ = false;
    // The old buffer's memory serves again when the size is the same.
    QImage buffer = std::move(backBuffer_);
    backBuffer_ = QImage();
    if (image.Empty()) {
        throw EDXDrawError("Cannot create a back buffer of " + std::to_string(image.Width()) +
                           " x " + std::to_string(image.Height()) + " pixels");
    }
    if (!ConvertToDisplayImage(image, buffer, &changedRows_)) {
        throw EDXDrawError("Out of memory for a back buffer of " + std::to_string(image.Width()) +
                           " x " + std::to_string(image.Height()) + " pixels");
    }
    backBuffer_ = std::move(buffer);
    hasBackBuffer_ = true;
    if (!previousOnScreen) {
        changedRows_ = {0, backBuffer_.height()};
    }
}

void TDXDraw::Flip() {
    if (!CanDraw()) return;
    if (DirectUsable()) {
        direct_->Prepare(backBuffer_, BufferOffset(), DisplaySize(), changedRows_);
        WaitForVBlank(screen());
        direct_->Show();
        bufferOnScreen_ = true;
    } else {
        WaitForVBlank(screen());
        // Once the black around it is painted, a frame of the same place
        // repaints only the rows that changed since the one painted before:
        // less to paint and to hand to the window system, and nothing at all
        // when nothing changed.
        const QPoint corner = BufferOffset();
        const QRect image = QRect(corner, backBuffer_.size()) & rect();
        const double ratio = DevicePixelRatioOf(this);
        if (surroundPainted_ && image == paintedImage_ && ratio == std::floor(ratio)) {
            const QRect changed = image & QRect(corner.x(), corner.y() + changedRows_.first,
                                                backBuffer_.width(), changedRows_.count);
            if (!changed.isEmpty()) {
                repaint(changed);
            }
        } else {
            repaint();
        }
        bufferOnScreen_ = true;
    }
    if (OnFlip) OnFlip(backBuffer_);
}

QPoint TDXDraw::BufferOffset() const {
    const QSize display = DisplaySize();
    // Integer division truncates toward zero, also for a negative difference.
    return {(display.width() - backBuffer_.width()) / 2,
            (display.height() - backBuffer_.height()) / 2};
}

bool TDXDraw::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close && watched == window()) Finalize();
    return QWidget::eventFilter(watched, event);
}

void TDXDraw::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!initialized_ && !finalized_) Initialize();
}

void TDXDraw::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    surroundPainted_ = false;
    bufferOnScreen_ = false;
    if (!initialized_ || finalized_) return;
    // A new size means a new back buffer, black until the next frame.
    if (!hasBackBuffer_ || backBuffer_.size() != DisplaySize()) MakeBlackBackBuffer();
}

void TDXDraw::PaintDirect() {
    direct_->Forget();
    if (backBuffer_.isNull() || blackBuffer_) {
        direct_->ShowBlack(DisplaySize());
        bufferOnScreen_ = false;
    } else {
        direct_->Prepare(backBuffer_, BufferOffset(), DisplaySize());
        direct_->Show();
        bufferOnScreen_ = true;
    }
}

void TDXDraw::paintEvent(QPaintEvent* event) {
    if (direct_) {
        // When the direct path just ended, the next paint goes through Qt.
        if (DirectUsable()) {
            PaintDirect();
        }
        return;
    }
    if (screenImageStale_) {
        if (backBuffer_.isNull() || !ExpandForScreen(backBuffer_, screenImage_)) {
            screenImage_ = QImage();
        }
        screenImageStale_ = false;
    }
    QPainter painter(this);
    const QPoint corner = BufferOffset();
    const double ratio = DevicePixelRatioOf(this);
    if (screenImage_.isNull() || ratio != std::floor(ratio)) {
        // A logical pixel's edge may fall inside a device pixel: black first,
        // the image over it.
        painter.fillRect(rect(), Qt::black);
    } else {
        // Around the image black, as before the first frame: only what the
        // image leaves free, since filling under it would paint every pixel twice.
        const QRegion uncovered = QRegion(rect()) - QRect(corner, screenImage_.size());
        for (const QRect& free : uncovered) {
            painter.fillRect(free, Qt::black);
        }
    }
    // One image pixel to one logical pixel, each a crisp block of device
    // pixels (no smoothing is asked for, so Qt samples the nearest).
    if (!screenImage_.isNull()) {
        painter.drawImage(corner, screenImage_);
    }
    if ((QRegion(rect()) - event->region()).isEmpty()) {
        surroundPainted_ = true;
        paintedImage_ = QRect(corner, screenImage_.size()) & rect();
    }
}

QPoint TDXDraw::DisplayPosition(const QPointF& logical) {
    return {static_cast<int>(std::floor(logical.x())), static_cast<int>(std::floor(logical.y()))};
}

void TDXDraw::mousePressEvent(QMouseEvent* event) {
    const QPoint p = DisplayPosition(event->position());
    if (OnMouseDown) OnMouseDown(event->button(), event->modifiers(), p.x(), p.y());
}

void TDXDraw::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = DisplayPosition(event->position());
    if (OnMouseMove) OnMouseMove(event->modifiers(), p.x(), p.y());
}
