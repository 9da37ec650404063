/*
 * Writes the effects' frames into up to two shared buffers and shows them at the compositor's
 * pace. Put() finds what changed, brings a free buffer up to date and leaves it pending; Flip()
 * attaches it with its damage, commits, and waits for the frame callback. A buffer misses what was
 * written to the other one meanwhile, so each carries its own region to catch up on. Several puts
 * before one flip go into the same pending buffer while the size stays the same, and their damage
 * adds up.
 */
#include "saver/wayland/WaylandDisplay.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "core/WidenPixels.h"
#include "platform/DisplayImage.h"
#include "saver/SaverSignals.h"
#include "saver/wayland/SaverSurface.h"
#include "saver/wayland/WaylandConnection.h"
#include "water/RenderWaterTiles.h"

namespace {

// As the X display's: the tiles the water draws in.
constexpr int TileSide = WaterTileSide;
// How long a wait for the compositor lasts before the signals are looked at.
constexpr int WaitSliceMs = 250;

}  // namespace

WaylandDisplay::WaylandDisplay(WaylandConnection& connection, SaverSurface& surface,
                               QSize pictureSize, int pixelSize)
    : connection_(connection),
      surface_(surface),
      pictureSize_(pictureSize),
      pixelSize_(pixelSize),
      record_(TileSide) {}

WaylandDisplay::~WaylandDisplay() {
    // A callback still waiting holds a pointer to this object.
    if (frameCallback_ != nullptr) {
        wl_callback_destroy(frameCallback_);
    }
}

void WaylandDisplay::PutImage(const TDIB& image, const FrameChanges& changes) {
    Put(image, changes);
}

void WaylandDisplay::PutImage(const ColourPlanes& image, const FrameChanges& changes) {
    Put(image, changes);
}

QPoint WaylandDisplay::Corner(QSize picture) const {
    // Centred, as on X; a picture larger than the area starts at its corner.
    const auto place = [](int shown, int room) { return shown > room ? 0 : (room - shown) / 2; };
    // A 640 x 480 picture in blocks of 2 covers 1280 x 960; on a 1920 x 1080 surface its corner is
    // (320, 60).
    const QSize shown = picture * pixelSize_;
    return {place(shown.width(), area_.width()), place(shown.height(), area_.height())};
}

template <typename Image>
void WaylandDisplay::Put(const Image& image, const FrameChanges& changes) {
    constexpr bool colour = std::is_same_v<Image, ColourPlanes>;
    if (image.Empty()) {
        return;
    }
    const QSize size(image.Width(), image.Height());
    // The old size is kept for the comparison below; Corner(), FreeBuffer() and the writing go by
    // the new one.
    const QSize area = area_;
    area_ = surface_.Size();
    bool palette = false;
    if constexpr (!colour) {
        // An indexed frame's colours may change without its pixels: it goes whole.
        palette = !IsGreyRamp(image.ColorTable());
        if (palette) {
            const TPalette& table = image.ColorTable();
            // Red 16, green 8 and blue 32 become 0xFF100820.
            std::ranges::transform(table, colours_.begin(), [](const TRGBQuad& entry) {
                return 0xFF000000U | (uint32_t{entry.rgbRed} << 16U) |
                       (uint32_t{entry.rgbGreen} << 8U) | uint32_t{entry.rgbBlue};
            });
        }
    }
    palette_ = palette;
    const QPoint corner = Corner(size);
    // Changed rectangles mean something only against the same kind of picture, at the same place
    // on the same surface. A new pixel size shows up here through screenKnown_, which
    // SetPictureSize() clears.
    const bool whole = palette || !screenKnown_ ||
                       !record_.Holds(size.width(), size.height(), colour ? ChannelCount : 1) ||
                       size != frameSize_ || corner != corner_ || area != area_;
    if (whole) {
        record_.TakeWhole(PlanesOf(image));
        // So the frame after a palette one goes whole too, even a grey one with the same pixels.
        screenKnown_ = !palette;
        frameSize_ = size;
        corner_ = corner;
        for (auto& buffer : buffers_) {
            if (buffer) {
                buffer->wholeBehind = true;
            }
        }
        pendingDamage_.Clear();
        pendingWhole_ = true;
    } else {
        putChanges_.Clear();
        record_.TakeChanges(PlanesOf(image), changes, putChanges_);
        // pending_ is left alone, so what an earlier put wrote is still shown by the next Flip().
        if (putChanges_.Empty()) {
            return;  // the screen shows it already
        }
    }
    // This may wait and handle events. area_ stays as read above, so a resize arriving meanwhile
    // is met by the next Put().
    ShmBuffer& buffer = FreeBuffer();
    if (buffer.wholeBehind) {
        // The black around the picture, then the picture.
        for (int y = 0; y < buffer.Height(); ++y) {
            std::fill_n(buffer.Row(y), buffer.Width(), 0U);
        }
        Write(image, {0, 0, size.width(), size.height()}, buffer);
    } else {
        // What the buffer missed is taken from this frame, not the older ones: the newest pixels
        // are right for every rectangle.
        for (const PixelRect& rect : buffer.behind.Rects()) {
            Write(image, rect, buffer);
        }
        if (!whole) {
            for (const PixelRect& rect : putChanges_.Rects()) {
                Write(image, rect, buffer);
            }
        }
    }
    buffer.wholeBehind = false;
    buffer.behind.Clear();
    if (!whole) {
        // Counted in the picture's pixels, not the surface's: 153600 for a 640 x 480 frame.
        const long long half = static_cast<long long>(size.width()) * size.height() / 2;
        for (auto& other : buffers_) {
            // A buffer wholly behind needs no rectangles, as it will be written from a full frame.
            if (!other || other.get() == &buffer || other->wholeBehind) {
                continue;
            }
            for (const PixelRect& rect : putChanges_.Rects()) {
                other->behind.Add(rect);
            }
            // Far behind: writing it whole costs no more.
            other->wholeBehind = other->behind.Pixels() > half;
        }
        for (const PixelRect& rect : putChanges_.Rects()) {
            pendingDamage_.Add(rect);
        }
    }
    pending_ = &buffer;
}

ShmBuffer& WaylandDisplay::FreeBuffer() {
    if (pending_ != nullptr && pending_->Width() == area_.width() &&
        pending_->Height() == area_.height()) {
        return *pending_;  // written and not yet shown: written on
    }
    // Forgotten before the loop below, which may free the buffer it points to.
    pending_ = nullptr;
    const int scale = surface_.Scale();
    for (auto& buffer : buffers_) {
        if (buffer && (buffer->Width() != area_.width() || buffer->Height() != area_.height() ||
                       buffersScale_ != scale)) {
            buffer.reset();  // the compositor keeps what it still reads
        }
    }
    buffersScale_ = scale;
    while (true) {
        for (auto& buffer : buffers_) {
            // The second buffer is made only once the first is found busy. A new one starts wholly
            // behind, so Put() fills all of it.
            if (!buffer) {
                buffer =
                    std::make_unique<ShmBuffer>(connection_.Shm(), area_.width(), area_.height());
                return *buffer;
            }
            if (!buffer->Busy()) {
                return *buffer;
            }
        }
        // Both slots are filled by now, so the reference is valid; without this test the wait
        // could outlast the surface.
        if (surface_.Gone() || EndingSignalArrived()) {
            return *buffers_[0];  // the last frame, never shown
        }
        // A release arrives as an event, so the buffers can become free only by dispatching.
        connection_.Dispatch(WaitSliceMs);
    }
}

// With the corner at (320, 60) and blocks of 2, columns 10 to 30 become 340 to 380. The corner is
// never negative, so only the far edges need limiting; a rectangle wholly beyond them comes out
// empty.
PixelRect WaylandDisplay::OnSurface(const PixelRect& rect) const {
    const int n = pixelSize_;
    return {std::min(corner_.x() + rect.left * n, area_.width()),
            std::min(corner_.y() + rect.top * n, area_.height()),
            std::min(corner_.x() + rect.right * n, area_.width()),
            std::min(corner_.y() + rect.bottom * n, area_.height())};
}

template <typename Image>
void WaylandDisplay::WriteRow(const Image& image, int y, int left, int right, uint32_t* out) const {
    // right is excluded, and out needs room for right - left pixels.
    const auto width = static_cast<std::size_t>(right - left);
    if constexpr (std::is_same_v<Image, ColourPlanes>) {
        WidenColourRow(image[Channel::Red].ScanLine(y) + left,
                       image[Channel::Green].ScanLine(y) + left,
                       image[Channel::Blue].ScanLine(y) + left, out, width);
    } else if (palette_) {
        WidenIndexedRow(image.ScanLine(y) + left, out, width, colours_);
    } else {
        WidenGreyRow(image.ScanLine(y) + left, out, width);
    }
}

template <typename Image>
void WaylandDisplay::Write(const Image& image, const PixelRect& rect, ShmBuffer& buffer) {
    const PixelRect shown = OnSurface(rect);
    if (shown.Empty()) {
        return;
    }
    // The division below rounds up: from corner 0 on a surface 1001 wide, blocks of 2 give 501
    // columns, the last showing one pixel.
    const int n = pixelSize_;
    // The picture's columns with any part on the surface (the last block may be cropped).
    const int right = std::min(rect.right, (area_.width() - corner_.x() + n - 1) / n);
    if (n == 1) {
        for (int y = rect.top; y < rect.top + shown.Height(); ++y) {
            WriteRow(image, y, rect.left, right, buffer.Row(corner_.y() + y) + shown.left);
        }
        return;
    }
    // Only ever grows, and is kept from frame to frame.
    if (row_.size() < static_cast<std::size_t>(image.Width())) {
        row_.resize(static_cast<std::size_t>(image.Width()));
    }
    for (int y = rect.top; y < rect.bottom; ++y) {
        const int top = corner_.y() + y * n;
        if (top >= area_.height()) {
            break;
        }
        WriteRow(image, y, rect.left, right, row_.data());
        uint32_t* const out = buffer.Row(top) + shown.left;
        // row_ begins at the rectangle's left column, whose block is never cropped on the left:
        // with n = 3, pixels 0 to 2 take entry 0 and pixel 3 takes entry 1.
        for (int x = 0; x < shown.Width(); ++x) {
            out[x] = row_[static_cast<std::size_t>(x / n)];
        }
        // The block's other rows are the first's.
        for (int r = 1; r < n && top + r < area_.height(); ++r) {
            std::copy_n(out, shown.Width(), buffer.Row(top + r) + shown.left);
        }
    }
}

void WaylandDisplay::Flip() {
    if (pending_ != nullptr) {
        wl_surface* surface = surface_.Surface();
        // The scale takes effect with the next commit, so it changes together with the first
        // buffer made for it.
        if (committedScale_ != buffersScale_) {
            wl_surface_set_buffer_scale(surface, buffersScale_);
            committedScale_ = buffersScale_;
        }
        wl_surface_attach(surface, pending_->Buffer(), 0, 0);
        if (pendingWhole_) {
            // Larger than any buffer; the compositor cuts it to size.
            wl_surface_damage_buffer(surface, 0, 0, std::numeric_limits<int32_t>::max(),
                                     std::numeric_limits<int32_t>::max());
        } else {
            // damage_buffer counts in buffer pixels, as OnSurface() does, so the scale does not
            // enter.
            for (const PixelRect& rect : pendingDamage_.Rects()) {
                const PixelRect shown = OnSurface(rect);
                if (!shown.Empty()) {
                    wl_surface_damage_buffer(surface, shown.left, shown.top, shown.Width(),
                                             shown.Height());
                }
            }
        }
        // Keeps FreeBuffer() from handing it out again before its release.
        pending_->Attached();
        pending_ = nullptr;
        pendingWhole_ = false;
        pendingDamage_.Clear();
    }
    CommitAndAwait();
}

// A pending buffer is not attached and stays pending for the next Flip().
void WaylandDisplay::Hold() {
    CommitAndAwait();
}

void WaylandDisplay::CommitAndAwait() {
    // A callback left over from a wait cut short is waited for again, not doubled.
    if (frameCallback_ == nullptr) {
        frameCallback_ = wl_surface_frame(surface_.Surface());
        static const wl_callback_listener listener = {&WaylandDisplay::FrameDone};
        wl_callback_add_listener(frameCallback_, &listener, this);
    }
    // The frame request is part of the surface's pending state, so it must come before this
    // commit, which is needed even with no new buffer.
    wl_surface_commit(surface_.Surface());
    // Nothing more is computed until the compositor asks for a frame: none
    // while the output is off or the surface hidden.
    while (frameCallback_ != nullptr && !surface_.Gone() && !EndingSignalArrived()) {
        // Waiting in slices lets the loop look at the signals again even when no event comes.
        connection_.Dispatch(WaitSliceMs);
    }
}

void WaylandDisplay::FrameDone(void* data, wl_callback* callback, uint32_t /*time*/) {
    // Clearing the pointer ends the wait in CommitAndAwait() and keeps the destructor from
    // destroying the callback twice.
    wl_callback_destroy(callback);
    static_cast<WaylandDisplay*>(data)->frameCallback_ = nullptr;
}
