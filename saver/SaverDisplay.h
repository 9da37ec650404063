#pragma once
// The display the effects draw on: each frame converted, enlarged to crisp
// blocks and sent straight to the X window, only its changed rows, at a
// steady rate.

#include <QImage>
#include <QPoint>
#include <QSize>
#include <memory>
#include <vector>

#include "app/DisplayArea.h"
#include "platform/DisplayImage.h"
#include "saver/FramePacer.h"

class BlockSender;
class XcbPresenter;
class SaverWindow;

class SaverDisplay : public DisplayPort {
public:
    // Pictures of pictureSize, shown as pixelSize blocks in window.
    SaverDisplay(SaverWindow& window, QSize pictureSize, int pixelSize, int fps);
    ~SaverDisplay() override;
    SaverDisplay(const SaverDisplay&) = delete;
    SaverDisplay& operator=(const SaverDisplay&) = delete;

    bool CanDraw() const override { return !shutDown_; }
    void PutImage(const TDIB& image) override;
    void PutImage(const ColourPlanes& image) override;
    void Flip() override;
    int DisplayWidth() const override { return pictureSize_.width(); }
    int DisplayHeight() const override { return pictureSize_.height(); }

    // The pictures' size from now on.
    void SetPictureSize(QSize size) { pictureSize_ = size; }
    // The window changed size or lost its content: the last frame anew.
    void Reshown();
    // Waits one frame's time, drawing nothing new.
    void Hold() { pacer_.Wait(); }
    // Nothing is drawn any more.
    void ShutDown() { shutDown_ = true; }

private:
    void Prepare(ChangedRows changed);
    // Makes the enlarged frame the converted one in blocks.
    void Enlarge();
    // The changed blocks of a frame that follows the one on the screen, at
    // the same place, in screen pixels; false when the whole frame must go.
    bool FindBlocks(ChangedRows changed, QPoint corner, QSize area);
    QPoint Corner() const;
    // Blocks of one pixel are the converted frame itself: a copy would be
    // shared with it and so make every conversion a whole new frame.
    const QImage& Shown() const { return pixelSize_ > 1 ? shown_ : converted_; }

    SaverWindow& window_;
    std::unique_ptr<XcbPresenter> presenter_;
    QSize pictureSize_;
    int pixelSize_;
    FramePacer pacer_;
    bool shutDown_ = false;
    QImage converted_;  // the frame as the effects made it
    QImage shown_;      // the same in blocks, when they are larger than a pixel

    // What the screen shows: the frame `previous_` (as converted) at this
    // place in an area of this size, when known.
    std::unique_ptr<BlockSender> blockSender_;
    bool screenKnown_ = false;
    QImage previous_;
    QPoint knownCorner_;
    QSize knownArea_;
    std::vector<QRect> blocks_;  // empty: the whole frame goes
    bool sendBlocks_ = false;
};
