#pragma once
// The display the effects draw on under Wayland: each frame compared with
// what the screen shows (ScreenRecord, as the X display does), and only its
// changed rectangles widened and enlarged into a shared-memory buffer, damaged and
// committed to the surface; paced by the compositor's frame callbacks,
// so that nothing is computed while the output shows nothing.

#include <QPoint>
#include <QSize>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/DisplayArea.h"
#include "core/ChangedRegion.h"
#include "saver/ScreenRecord.h"
#include "saver/wayland/ShmBuffer.h"

class SaverSurface;
class WaylandConnection;
struct wl_callback;

class WaylandDisplay : public DisplayPort {
public:
    // Pictures of pictureSize, shown as pixelSize blocks on the surface.
    WaylandDisplay(WaylandConnection& connection, SaverSurface& surface, QSize pictureSize,
                   int pixelSize);
    ~WaylandDisplay() override;
    WaylandDisplay(const WaylandDisplay&) = delete;
    WaylandDisplay& operator=(const WaylandDisplay&) = delete;

    bool CanDraw() const override { return !shutDown_; }
    void PutImage(const TDIB& image, const FrameChanges& changes) override;
    void PutImage(const ColourPlanes& image, const FrameChanges& changes) override;
    // Commits what the last put wrote, and waits for the compositor's call
    // for the next frame.
    void Flip() override;
    int DisplayWidth() const override { return pictureSize_.width(); }
    int DisplayHeight() const override { return pictureSize_.height(); }

    // Pictures of this size from now on, in blocks of pixelSize; a new
    // pixel size leaves nothing on the screen to build on.
    void SetPictureSize(QSize size, int pixelSize) {
        pictureSize_ = size;
        screenKnown_ = screenKnown_ && pixelSize == pixelSize_;
        pixelSize_ = pixelSize;
    }
    // Waits one frame's time, drawing nothing new.
    void Hold();
    void ShutDown() { shutDown_ = true; }

private:
    template <typename Image>
    void Put(const Image& image, const FrameChanges& changes);
    // A buffer the compositor is not reading, of the surface's size.
    ShmBuffer& FreeBuffer();
    // The picture's rectangle of the frame into the buffer, in blocks,
    // where the picture lies on the surface.
    template <typename Image>
    void Write(const Image& image, const PixelRect& rect, ShmBuffer& buffer);
    template <typename Image>
    void WriteRow(const Image& image, int y, int left, int right, uint32_t* out) const;
    // The surface's rectangle that shows the picture's one.
    [[nodiscard]] PixelRect OnSurface(const PixelRect& rect) const;
    // Where a picture of this size lies on the surface.
    [[nodiscard]] QPoint Corner(QSize picture) const;
    // Asks for the compositor's call for the next frame, commits, and waits for it.
    void CommitAndAwait();
    // Waits for the compositor's frame callback, or for the surface's end.
    void AwaitFrame();
    static void FrameDone(void* data, wl_callback* callback, uint32_t time);

    WaylandConnection& connection_;
    SaverSurface& surface_;
    QSize pictureSize_;
    int pixelSize_;
    bool shutDown_ = false;

    // What the screen shows after the next commit: the last frame put, at
    // this place on a surface of this size, when known.
    bool screenKnown_ = false;
    ScreenRecord record_;
    QSize frameSize_;
    QPoint corner_;
    QSize area_;
    bool palette_ = false;                 // the frame's pixels through colours_
    std::array<uint32_t, 256> colours_{};  // its palette, when not grey

    // The buffers are of the size area_ had, at this scale, when they were made.
    int buffersScale_ = 1;
    int committedScale_ = 1;

    std::array<std::unique_ptr<ShmBuffer>, 2> buffers_;
    ChangedRegion putChanges_;  // of the frame being put; its memory kept
    // What the next commit shows: this buffer, damaged in these rectangles
    // of the picture or wholly.
    ShmBuffer* pending_ = nullptr;
    bool pendingWhole_ = false;
    ChangedRegion pendingDamage_;
    std::vector<uint32_t> row_;  // one row of the picture widened, for blocks
    wl_callback* frameCallback_ = nullptr;
};
