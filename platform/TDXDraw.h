#pragma once
// The display area: a back buffer shown unscaled and centred in the widget.
// It sets itself up when first shown, keeps a black buffer of its own size
// until a frame is presented, and shuts down when its window is asked to close.
// What the screen shows of it is the presenter's business (Presenter.h).

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <stdexcept>

#include "app/DisplayArea.h"
#include "core/PixelRect.h"
#include "core/TDIB.h"
#include "platform/Presenter.h"

// Raised when the display cannot take an image.
class EDXDrawError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The window's display port itself: the logic draws on it through DisplayPort.
class TDXDraw : public QWidget, public DisplayPort {
    Q_OBJECT
public:
    using MouseDownHandler =
        std::function<void(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)>;
    using MouseMoveHandler = std::function<void(Qt::KeyboardModifiers shift, int x, int y)>;
    using FlipObserver = std::function<void(const QImage& shown)>;

    explicit TDXDraw(QWidget* parent);
    ~TDXDraw() override;

    // On the xcb platform frames go straight to the display area's own X
    // window, unless VORLUME_DIRECT_X11=0 or the window's visual does not
    // allow it; everywhere else through Qt's backing store.
    bool PresentsDirectly() const;

    // The display area's size in logical pixels (one image pixel each).
    int DisplayWidth() const override;
    int DisplayHeight() const override;

    // Set up, not shut down, and with a back buffer.
    bool CanDraw() const override;

    // Replaces the back buffer by the image, unscaled, through its palette.
    // An empty image leaves the display without a back buffer and raises an
    // error. The buffer's own comparison finds what changed: the drawing's
    // account is not needed.
    void PutImage(const TDIB& image, const FrameChanges& changes) override;
    // The same for a colour image, whose planes become the buffer's red,
    // green and blue.
    void PutImage(const ColourPlanes& image, const FrameChanges& changes) override;
    // Waits for the vertical blank, then shows the back buffer centred.
    void Flip() override;

    const QImage& BackBuffer() const { return backBuffer_; }
    // Top-left corner of the back buffer within the display area (may be negative).
    QPoint BufferOffset() const;

    MouseDownHandler OnMouseDown;
    MouseMoveHandler OnMouseMove;
    // Told of every image shown by Flip (for recording).
    FlipObserver OnFlip;

    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    enum class Stage { NotSetUp, Drawing, ShutDown };
    // What the back buffer holds: nothing (after a failed PutImage, or shut
    // down), the black of a size change (null for an area without width or
    // height), or a frame.
    enum class Buffer { None, Black, Frame };

    void SetUp();
    void ShutDown();
    // The presenter for the window as it is now: straight to X when wanted
    // and possible, otherwise through Qt's backing store.
    std::unique_ptr<Presenter> MakePresenter();
    // From now on frames go through `presenter`, which knows nothing of what
    // the screen shows yet: a paint follows.
    void UsePresenter(std::unique_ptr<Presenter> presenter);
    // Direct frames need an image pixel to be a screen pixel and the window
    // they were set up for: when either changed, switches to Qt's path or to
    // the new window and asks for a paint. True when it switched.
    bool FollowWindow();
    void MakeBlackBackBuffer();
    template <typename Image>
    void PutAnyImage(const Image& image);
    QSize DisplaySize() const;
    static QPoint DisplayPosition(const QPointF& logical);

    Stage stage_ = Stage::NotSetUp;
    Buffer buffer_ = Buffer::None;
    QImage backBuffer_;
    // The part of the back buffer that changed since the last frame was
    // presented: all that the presenter may need to send anew.
    PixelRect changedSinceFlip_;
    bool directWanted_ = false;
    std::unique_ptr<Presenter> presenter_;
};
