#include "platform/TDXDraw.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>
#include <cmath>
#include <string>

#include "core/PlaneChecks.h"
#include "platform/BackingStorePresenter.h"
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

TDXDraw::TDXDraw(QWidget* parent)
    : QWidget(parent), presenter_(std::make_unique<BackingStorePresenter>(*this)) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The display hears of the close request before the window's own handler.
    if (parent != nullptr) {
        parent->window()->installEventFilter(this);
    }
    directWanted_ = DirectPathWanted();
    if (directWanted_) {
        // An X window of its own that Qt never paints: no backing store. The
        // panel beside it stays inside the main window's only where the
        // application asks Qt not to make native siblings.
        setAttribute(Qt::WA_NativeWindow);
        setAttribute(Qt::WA_PaintOnScreen);
    }
}

TDXDraw::~TDXDraw() = default;

bool TDXDraw::PresentsDirectly() const {
    return dynamic_cast<const XcbPresenter*>(presenter_.get()) != nullptr;
}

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
    return stage_ == Stage::Drawing && buffer_ != Buffer::None;
}

void TDXDraw::SetUp() {
    stage_ = Stage::Drawing;
    presenter_ = MakePresenter();
    MakeBlackBackBuffer();
}

std::unique_ptr<Presenter> TDXDraw::MakePresenter() {
    // Straight to X only where an image pixel is a screen pixel; at another
    // ratio Qt scales the image.
    if (directWanted_ && DevicePixelRatioOf(this) == 1.0) {
        if (auto direct = XcbPresenter::Start(XcbConnection(), winId())) {
            return direct;
        }
    }
    setAttribute(Qt::WA_PaintOnScreen, false);
    return std::make_unique<BackingStorePresenter>(*this);
}

void TDXDraw::UsePresenter(std::unique_ptr<Presenter> presenter) {
    presenter_ = std::move(presenter);
    update();
}

bool TDXDraw::FollowWindow() {
    const auto* direct = dynamic_cast<const XcbPresenter*>(presenter_.get());
    if (direct == nullptr ||
        (DevicePixelRatioOf(this) == 1.0 && direct->Window() == internalWinId())) {
        return false;
    }
    // Moved to a screen of another ratio, where Qt scales from now on; or Qt
    // made the window anew.
    UsePresenter(MakePresenter());
    return true;
}

void TDXDraw::ShutDown() {
    stage_ = Stage::ShutDown;
    buffer_ = Buffer::None;
    backBuffer_ = QImage();
    // The window keeps what it shows until it is next painted.
    presenter_->ReleaseBuffers();
}

void TDXDraw::MakeBlackBackBuffer() {
    const QSize size = DisplaySize();
    buffer_ = Buffer::Black;
    changedSinceFlip_ = {0, 0, size.width(), size.height()};
    if (size.isEmpty()) {
        backBuffer_ = QImage();
        return;
    }
    backBuffer_ = QImage(size, QImage::Format_Grayscale8);
    backBuffer_.fill(0);
    update();
}

void TDXDraw::PutImage(const TDIB& image, const FrameChanges& /*changes*/) {
    PutAnyImage(image);
}

void TDXDraw::PutImage(const ColourPlanes& image, const FrameChanges& /*changes*/) {
    RequireLikePlanes(image, "the image");
    PutAnyImage(image);
}

template <typename Image>
void TDXDraw::PutAnyImage(const Image& image) {
    buffer_ = Buffer::None;
    // The old buffer's memory serves again when the size is the same.
    QImage buffer = std::move(backBuffer_);
    backBuffer_ = QImage();
    if (image.Empty()) {
        throw EDXDrawError("Cannot create a back buffer of " + std::to_string(image.Width()) +
                           " x " + std::to_string(image.Height()) + " pixels");
    }
    PixelRect changed;
    if (!ConvertToDisplayImage(image, buffer, &changed)) {
        throw EDXDrawError("Out of memory for a back buffer of " + std::to_string(image.Width()) +
                           " x " + std::to_string(image.Height()) + " pixels");
    }
    backBuffer_ = std::move(buffer);
    buffer_ = Buffer::Frame;
    // Two images put without a flip between them: the changes of both.
    changedSinceFlip_ = Spanning(changedSinceFlip_, changed);
}

void TDXDraw::Flip() {
    if (!CanDraw()) {
        return;
    }
    FollowWindow();
    presenter_->Prepare(backBuffer_, BufferOffset(), DisplaySize(), changedSinceFlip_);
    WaitForVBlank(screen());
    presenter_->Show();
    changedSinceFlip_ = {};
    if (OnFlip) {
        OnFlip(backBuffer_);
    }
}

QPoint TDXDraw::BufferOffset() const {
    const QSize display = DisplaySize();
    // Integer division truncates toward zero, also for a negative difference.
    return {(display.width() - backBuffer_.width()) / 2,
            (display.height() - backBuffer_.height()) / 2};
}

bool TDXDraw::event(QEvent* event) {
    const QEvent::Type type = event->type();
    bool windowChanged = type == QEvent::WinIdChange || type == QEvent::ScreenChangeInternal;
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    windowChanged = windowChanged || type == QEvent::DevicePixelRatioChange;
#endif
    if (windowChanged) {
        // Not in the middle of Qt's making or moving the window: once it is done.
        QMetaObject::invokeMethod(
            this, [this] { FollowWindow(); }, Qt::QueuedConnection);
    }
    return QWidget::event(event);
}

bool TDXDraw::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close && watched == window()) {
        ShutDown();
    }
    return QWidget::eventFilter(watched, event);
}

void TDXDraw::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (stage_ == Stage::NotSetUp) {
        SetUp();
    }
}

void TDXDraw::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    presenter_->Forget();
    if (stage_ != Stage::Drawing) {
        return;
    }
    // A new size means a new back buffer, black until the next frame.
    if (buffer_ == Buffer::None || backBuffer_.size() != DisplaySize()) {
        MakeBlackBackBuffer();
    }
}

void TDXDraw::paintEvent(QPaintEvent* event) {
    if (FollowWindow()) {
        // The new presenter paints at the paint it asked for.
        return;
    }
    // The black buffer needs no widening: black is painted as it is.
    const QImage black;
    const QImage& shown = buffer_ == Buffer::Frame ? backBuffer_ : black;
    presenter_->Repaint(shown, BufferOffset(), DisplaySize(), event->region());
}

QPoint TDXDraw::DisplayPosition(const QPointF& logical) {
    return {static_cast<int>(std::floor(logical.x())), static_cast<int>(std::floor(logical.y()))};
}

void TDXDraw::mousePressEvent(QMouseEvent* event) {
    const QPoint p = DisplayPosition(event->position());
    if (OnMouseDown) {
        OnMouseDown(event->button(), event->modifiers(), p.x(), p.y());
    }
}

void TDXDraw::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = DisplayPosition(event->position());
    if (OnMouseMove) {
        OnMouseMove(event->modifiers(), p.x(), p.y());
    }
}
