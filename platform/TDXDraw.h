#pragma once
// The display area: a back buffer shown unscaled and centred in the widget.
// It sets itself up when first shown, keeps a black buffer of its own size
// until a frame is presented, and shuts down when its window is asked to close.

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <stdexcept>

#include "platform/DisplayImage.h"
#include "core/TDIB.h"

// Raised when the display cannot take an image.
class EDXDrawError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class XcbPresenter;

class TDXDraw : public QWidget {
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
    bool PresentsDirectly() const { return direct_ != nullptr; }

    // The display area's size in logical pixels (one image pixel each).
    int DisplayWidth() const;
    int DisplayHeight() const;

    // Set up, not shut down, and with a back buffer.
    bool CanDraw() const;
    bool Initialized() const { return initialized_; }

    // Replaces the back buffer by the image, unscaled, through its palette.
    // An empty image leaves the display without a back buffer and raises an error.
    void PutImage(const TDIB& image);
    // Waits for the vertical blank, then shows the back buffer centred.
    void Flip();

    const QImage& BackBuffer() const { return backBuffer_; }
    // Top-left corner of the back buffer within the display area (may be negative).
    QPoint BufferOffset() const;

    MouseDownHandler OnMouseDown;
    MouseMoveHandler OnMouseMove;
    // Told of every image shown by Flip (for recording).
    FlipObserver OnFlip;

    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void Initialize();
    void Finalize();
    void StartDirect();
    // Whether frames still go straight to X; falls back to Qt's path when
    // they cannot any more.
    bool DirectUsable();
    void PaintDirect();
    void MakeBlackBackBuffer();
    QSize DisplaySize() const;
    static QPoint DisplayPosition(const QPointF& logical);

    bool initialized_ = false;
    bool finalized_ = false;
    // A display area without width or height still has its (empty) back buffer;
    // only a failed PutImage or the shut-down loses it.
    bool hasBackBuffer_ = false;
    QImage backBuffer_;
    // The back buffer in the window's own 32-bit form, made again at the first
    // paint after the back buffer changed.
    QImage screenImage_;
    bool screenImageStale_ = true;
    // Qt's path: the last paint of the whole area left black around the
    // image at paintedImage_ (clipped to the area).
    bool surroundPainted_ = false;
    QRect paintedImage_;
    // The back buffer is the black one of a size change: nothing to widen.
    bool blackBuffer_ = false;
    // The window (straight to X) or Qt's backing store shows the back buffer
    // as it is, so that the next frame need only send the rows its
    // conversion changed.
    bool bufferOnScreen_ = false;
    ChangedRows changedRows_;
    bool directWanted_ = false;
    std::unique_ptr<XcbPresenter> direct_;
};
