#pragma once
// The display the effects draw on: each frame compared with what the screen
// shows, and only its changed tiles widened, enlarged to crisp blocks and sent
// straight to the X window, at a steady rate.

#include <QImage>
#include <QPoint>
#include <QSize>
#include <memory>

#include "app/DisplayArea.h"
#include "core/ChangedRegion.h"
#include "saver/FramePacer.h"
#include "saver/ScreenRecord.h"

class BlockSender;
class FrameRateText;
class XcbPresenter;
class SaverWindow;

class SaverDisplay : public DisplayPort {
public:
    // Pictures of pictureSize, shown as pixelSize blocks in window, a frame
    // at most every frameNs; with showFps, the frame rate over them.
    SaverDisplay(SaverWindow& window, QSize pictureSize, int pixelSize, long frameNs, bool showFps);
    ~SaverDisplay() override;
    SaverDisplay(const SaverDisplay&) = delete;
    SaverDisplay& operator=(const SaverDisplay&) = delete;

    bool CanDraw() const override { return !shutDown_; }
    // The drawing's account of its changes spares comparing where it holds.
    void PutImage(const TDIB& image, const FrameChanges& changes) override;
    void PutImage(const ColourPlanes& image, const FrameChanges& changes) override;
    void Flip() override;
    int DisplayWidth() const override { return pictureSize_.width(); }
    int DisplayHeight() const override { return pictureSize_.height(); }

    // The pictures' size from now on.
    void SetPictureSize(QSize size) { pictureSize_ = size; }
    // The window changed size or lost its content: the last frame anew.
    void Reshown();
    // Waits one frame's time, drawing nothing new.
    void Hold();
    // Nothing is drawn any more.
    void ShutDown() { shutDown_ = true; }

private:
    // Either kind of frame: its changed tiles, or the whole of it when the
    // screen's content is not known or much has changed.
    template <typename Image>
    void Put(const Image& image, const FrameChanges& changes);
    // What the record of the screen takes of a frame that goes whole: all
    // of it, or (of a frame changed in most tiles from the one it holds)
    // only what judges the next frame.
    enum class RecordKept { Whole, Sample };
    template <typename Image>
    void PutWhole(const Image& image, RecordKept kept = RecordKept::Whole);
    // Makes the enlarged frame the converted one in blocks.
    void Enlarge();
    // Whether a frame of this kind and size can go as changed tiles.
    bool ScreenShows(QSize size, bool colour) const;
    // From now on the whole converted frame goes at the next flip.
    void PrepareWhole();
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
    QImage converted_;  // the last frame put, as the screen takes it
    // The same in blocks, when they are larger than a pixel; enlarged anew
    // before each use, as whole frames of 32-bit pixels are enlarged
    // straight into the presenter's segment.
    QImage shown_;
    // Whether converted_ holds the last frame's pixels too: not when they
    // were widened straight into the presenter's segment, as frames that go
    // whole with only a sample kept are. The next frame then goes whole too
    // (the record is not complete); a reshow takes them back from the segment.
    bool convertedHolds_ = true;

    // What the screen shows after the next flip: the last frame put, at
    // this place in an area of this size, when known.
    bool screenKnown_ = false;
    ScreenRecord record_;
    QPoint knownCorner_;
    QSize knownArea_;
    ChangedRegion putChanges_;  // of the frame being put; its memory kept
    // What the next flip sends: the whole frame, or the rectangles that
    // changed since the last flip (of converted_, in its pixels).
    std::unique_ptr<BlockSender> blockSender_;
    bool wholePending_ = false;
    ChangedRegion pending_;
    std::unique_ptr<FrameRateText> frameRate_;  // with --fps
};
