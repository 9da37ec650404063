/*
 * Shows images in an X window through xcb requests, sending no more than the window lacks. Start
 * yields a presenter only for a window whose pixels are 32-bit 0xAARRGGBB in this processor's byte
 * order. A frame then takes two steps: Prepare or PrepareShared readies the pixels, in one of two
 * alternating shared segments or in plain memory, and Show sends them and blackens the area around
 * them. The shown members remember what the window holds, so that the next frame can send just a
 * changed part.
 */
#include "platform/XcbPresenter.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "core/WidenPixels.h"
#include "platform/DisplayImage.h"

namespace {

// Below this many bytes an image goes through the socket: copying a few
// kilobytes costs the server less than a segment's bookkeeping.
constexpr std::size_t PlainPutBytes = std::size_t{16} * 1024;
// Taken off the request limit before PutPlain counts the rows that fit.
constexpr std::size_t PutImageHeaderBytes = 24;

const xcb_visualtype_t* FindVisual(const xcb_setup_t* setup, xcb_visualid_t id) {
    for (auto screens = xcb_setup_roots_iterator(setup); screens.rem != 0;
         xcb_screen_next(&screens)) {
        for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem != 0;
             xcb_depth_next(&depths)) {
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem != 0;
                 xcb_visualtype_next(&visuals)) {
                if (visuals.data->visual_id == id) {
                    return visuals.data;
                }
            }
        }
    }
    return nullptr;
}

// A depth of 24 says nothing about storage: a server may pack such pixels in 24 bits. With 32 bits
// and 32-bit padding a row is exactly width * 4 bytes, as the puts below assume.
bool ThirtyTwoBitPixels(const xcb_setup_t* setup, uint8_t depth) {
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem != 0;
         xcb_format_next(&formats)) {
        if (formats.data->depth == depth) {
            return formats.data->bits_per_pixel == 32 && formats.data->scanline_pad == 32;
        }
    }
    return false;
}

// 0xAARRGGBB as this processor stores it is what the server reads.
bool SameByteOrder(const xcb_setup_t* setup) {
    const uint8_t ours = std::endian::native == std::endian::little ? XCB_IMAGE_ORDER_LSB_FIRST
                                                                    : XCB_IMAGE_ORDER_MSB_FIRST;
    return setup->image_byte_order == ours;
}

}  // namespace

std::unique_ptr<XcbPresenter> XcbPresenter::Start(xcb_connection_t* connection, uint32_t window,
                                                  bool blackBackground) {
    if (connection == nullptr || window == 0 || xcb_connection_has_error(connection) != 0) {
        return nullptr;
    }
    // Two replies, once: the window's visual and depth.
    const auto attributesCookie = xcb_get_window_attributes(connection, window);
    const auto geometryCookie = xcb_get_geometry(connection, window);
    // Both requests are already queued, so the two waits cost about one round trip.
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, attributesCookie, nullptr);
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, geometryCookie, nullptr);
    // A failed reply, as for a window already gone, becomes 0 here and is turned down by the
    // checks below.
    const xcb_visualid_t visualId = attributes != nullptr ? attributes->visual : 0;
    const uint8_t depth = geometry != nullptr ? geometry->depth : 0;
    std::free(attributes);
    std::free(geometry);

    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_visualtype_t* visual = FindVisual(setup, visualId);
    if (visual == nullptr || visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR ||
        visual->red_mask != 0xFF0000U || visual->green_mask != 0xFF00U ||
        visual->blue_mask != 0xFFU || (depth != 24 && depth != 32) ||
        !ThirtyTwoBitPixels(setup, depth) || !SameByteOrder(setup)) {
        return nullptr;
    }

    std::unique_ptr<XcbPresenter> presenter(new XcbPresenter(connection, window));
    presenter->depth_ = depth;
    // With an alpha channel, black must be opaque too.
    presenter->black_ = depth == 32 ? 0xFF000000U : 0;
    // The server's limit comes in units of four bytes: 65535 units are 262140 bytes.
    presenter->maxRequestBytes_ = std::size_t{xcb_get_maximum_request_length(connection)} * 4;
    // Offered tells only that the extension exists. Whether a segment can really be attached shows
    // at the first one, in NextSegment.
    presenter->sharedMemory_ = SharedSegment::Offered(connection);

    // No GraphicsExpose or NoExpose events: nothing comes back for a put.
    presenter->gc_ = xcb_generate_id(connection);
    // The values must stand in the order of their mask bits: foreground first, then graphics
    // exposures, off.
    const uint32_t gcValues[] = {presenter->black_, 0};
    xcb_create_gc(connection, presenter->gc_, window, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES,
                  gcValues);
    // The server itself blackens what a size change uncovers.
    if (blackBackground) {
        const uint32_t background[] = {presenter->black_};
        xcb_change_window_attributes(connection, window, XCB_CW_BACK_PIXEL, background);
    }
    xcb_flush(connection);
    return presenter;
}

XcbPresenter::XcbPresenter(xcb_connection_t* connection, uint32_t window)
    : connection_(connection),
      window_(window),
      segments_{SharedSegment(connection), SharedSegment(connection)} {}

XcbPresenter::~XcbPresenter() {
    // Freed here rather than left to the segments' destructors, which run after this body: their
    // detach requests would miss the flush below.
    ReleaseBuffers();
    if (gc_ != 0) {
        xcb_free_gc(connection_, gc_);
    }
    xcb_flush(connection_);
}

// Prepare must come again before the next Show: with image_ empty, Show would take the whole area
// for surround and paint it black.
void XcbPresenter::ReleaseBuffers() {
    for (SharedSegment& segment : segments_) {
        segment.Free();
    }
    plain_ = {};
    image_ = QRect();
    sent_ = QRect();
    preparedPixels_ = nullptr;
    sharedFrame_ = false;
}

void XcbPresenter::Prepare(const QImage& shown, QPoint corner, QSize area,
                           const PixelRect& changed) {
    // The visible part, in window coordinates. An image 640 wide in an area 600 wide has its
    // corner at x = -20: image starts at 0 and is 600 wide, and copying starts at the image's
    // column 20.
    const QRect image = QRect(corner, shown.size()) & QRect(QPoint(0, 0), area);
    // The window keeps the rows that did not change only if it shows the
    // image before this one, at this same place in an area of this size.
    const bool onlyChanged = imageKnown_ && surroundKnown_ && shownArea_ == area &&
                             shownRect_ == image && shownCorner_ == corner;
    area_ = area;
    corner_ = corner;
    image_ = image;
    sent_ = onlyChanged ? image & QRect(corner.x() + changed.left, corner.y() + changed.top,
                                        changed.Width(), changed.Height())
                        : image;
    // A band travels in the request itself, and a band of over half the
    // image goes whole through a segment.
    if (sent_ != image && sent_.height() * 2 > image.height()) {
        // Of 400 visible rows, a changed band of 200 is sent as a band, one of 201 as the whole
        // image.
        sent_ = image;
    }
    const bool whole = sent_ == image;
    preparedPixels_ = nullptr;
    sharedFrame_ = false;
    // Nothing to put, but Show must still run: the surround may have changed.
    if (sent_.isEmpty()) {
        return;
    }
    const QPoint from = sent_.topLeft() - corner;
    const auto width = static_cast<std::size_t>(sent_.width());
    const std::size_t bytes = width * static_cast<std::size_t>(sent_.height()) * 4;

    uint32_t* out = whole && bytes > PlainPutBytes ? NextSegment(bytes) : nullptr;
    if (out == nullptr) {
        // A band, a small image or a refused segment ends up here; the segment index of -1 sends
        // Show to PutPlain.
        plain_.resize(width * static_cast<std::size_t>(sent_.height()));
        out = plain_.data();
        preparedSegment_ = -1;
    }
    preparedPixels_ = reinterpret_cast<const uint8_t*>(out);

    const QImage::Format format = shown.format();
    const std::array<uint32_t, 256> colours =
        format == QImage::Format_Indexed8 ? ScreenColours(shown) : std::array<uint32_t, 256>{};
    for (int y = 0; y < sent_.height(); ++y) {
        const uchar* line = shown.constScanLine(from.y() + y);
        if (format == QImage::Format_RGB32) {
            std::copy_n(reinterpret_cast<const uint32_t*>(line) + from.x(), width, out);
        } else if (format == QImage::Format_Grayscale8) {
            WidenGreyRow(line + from.x(), out, width);
        } else {
            WidenIndexedRow(line + from.x(), out, width, colours);
        }
        // Rows are packed without gaps at the width sent, not at the image's own width; both kinds
        // of put rely on it.
        out += width;
    }
}

// For a caller that writes the pixels itself: it fills the returned memory with rows of
// size.width() pixels, then calls Show, which sends them all. Null means the frame has to go
// through Prepare instead. That happens for an image that reaches outside the area, since the put
// has no offset into the segment, and for a small one: 128 x 32 pixels are 16384 bytes, just not
// enough.
uint32_t* XcbPresenter::PrepareShared(QSize size, QPoint corner, QSize area) {
    const QRect image(corner, size);
    const std::size_t bytes =
        static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height()) * 4;
    if (!sharedMemory_ || image.isEmpty() || !QRect(QPoint(0, 0), area).contains(image) ||
        bytes <= PlainPutBytes) {
        return nullptr;
    }
    // Cleared before NextSegment, which may free the memory this points into.
    preparedPixels_ = nullptr;
    sharedFrame_ = false;
    uint32_t* out = NextSegment(bytes);
    if (out == nullptr) {
        return nullptr;
    }
    area_ = area;
    corner_ = corner;
    image_ = image;
    sent_ = image;
    preparedPixels_ = reinterpret_cast<const uint8_t*>(out);
    sharedFrame_ = true;
    return out;
}

uint32_t* XcbPresenter::NextSegment(std::size_t bytes) {
    if (!sharedMemory_) {
        return nullptr;
    }
    // The other segment may still be on its way to the screen. This one
    // was put a frame before, but a busy server may not have read it yet:
    // written now, that put would show parts of both frames, the older
    // one's at the ends of rows. The server has almost always answered
    // the mark by now.
    SharedSegment& segment = segments_[nextSegment_];
    // Has to precede Memory, which stops the program while a mark is pending.
    segment.WaitUntilRead();
    if (!segment.Reserve(bytes)) {
        // One refusal ends the use of shared memory for this presenter: both segments go and later
        // frames take the socket, without a new attempt each time.
        sharedMemory_ = false;
        for (SharedSegment& s : segments_) {
            s.Free();
        }
        return nullptr;
    }
    preparedSegment_ = nextSegment_;
    nextSegment_ ^= 1;
    return reinterpret_cast<uint32_t*>(segment.Memory());
}

void XcbPresenter::Show() {
    if (preparedPixels_ != nullptr) {
        if (preparedSegment_ >= 0) {
            const auto w = static_cast<uint16_t>(sent_.width());
            const auto h = static_cast<uint16_t>(sent_.height());
            // The segment holds just the part sent, so the source is w x h from 0, 0. No
            // completion event is asked for; the mark after the put does that work.
            xcb_shm_put_image(connection_, window_, gc_, w, h, 0, 0, w, h,
                              static_cast<int16_t>(sent_.x()), static_cast<int16_t>(sent_.y()),
                              depth_, XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
                              segments_[preparedSegment_].Id(), 0);
            segments_[preparedSegment_].MarkPuts();
        } else {
            PutPlain();
        }
    }
    FillSurround();
    // Prepare compares the next frame with this, and with the area and rectangle that FillSurround
    // has just recorded.
    imageKnown_ = !image_.isEmpty();
    shownCorner_ = corner_;
    // Nothing to send when nothing changed: no write, and the server sleeps on.
    xcb_flush(connection_);
}

void XcbPresenter::PutPlain() {
    const auto width = static_cast<std::size_t>(sent_.width());
    const std::size_t rowBytes = width * 4;
    // With a limit of 262140 bytes and rows of 640 pixels (2560 bytes), 102 rows fit, so 480 rows
    // take five requests, the last of 72. A width of 0 cannot get here, as Prepare leaves no
    // pixels for an empty part.
    const std::size_t rowsPerRequest =
        std::max<std::size_t>(1, (maxRequestBytes_ - PutImageHeaderBytes) / rowBytes);
    const auto* pixels = preparedPixels_;
    for (int y = 0; y < sent_.height();) {
        const auto rows = static_cast<int>(
            std::min<std::size_t>(rowsPerRequest, static_cast<std::size_t>(sent_.height() - y)));
        xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_,
                      static_cast<uint16_t>(width), static_cast<uint16_t>(rows),
                      static_cast<int16_t>(sent_.x()), static_cast<int16_t>(sent_.y() + y), 0,
                      depth_, static_cast<uint32_t>(rowBytes * static_cast<std::size_t>(rows)),
                      pixels + rowBytes * static_cast<std::size_t>(y));
        y += rows;
    }
}

void XcbPresenter::FillSurround() {
    const QRect image = image_;
    if (surroundKnown_ && shownArea_ == area_ && shownRect_ == image) {
        return;
    }
    // Up to four bands: above, below, and either side of the image.
    xcb_rectangle_t bands[4];
    int count = 0;
    const auto add = [&](int x, int y, int w, int h) {
        // Also keeps negative sizes from wrapping to huge unsigned ones.
        if (w > 0 && h > 0) {
            bands[count++] = {static_cast<int16_t>(x), static_cast<int16_t>(y),
                              static_cast<uint16_t>(w), static_cast<uint16_t>(h)};
        }
    };
    if (image.isEmpty()) {
        add(0, 0, area_.width(), area_.height());
    } else {
        // QRect's bottom and right are the last row and column inside. A 640 x 400 image at (80,
        // 100) in an 800 x 600 area has bottom 499 and right 719: bands 100 high above and below,
        // and 80 wide at each side, beside the image's rows only, so that none overlap.
        add(0, 0, area_.width(), image.top());
        add(0, image.bottom() + 1, area_.width(), area_.height() - image.bottom() - 1);
        add(0, image.top(), image.left(), image.height());
        add(image.right() + 1, image.top(), area_.width() - image.right() - 1, image.height());
    }
    if (count > 0) {
        xcb_poly_fill_rectangle(connection_, window_, gc_, count, bands);
    }
    surroundKnown_ = true;
    shownArea_ = area_;
    shownRect_ = image;
}

void XcbPresenter::Repaint(const QImage& shown, QPoint corner, QSize area,
                           const QRegion& /*asked*/) {
    // A paint request means the window may have lost what the known flags claim, so this comes
    // before Prepare and FillSurround read them.
    Forget();
    if (shown.isNull()) {
        ShowBlack(area);
    } else {
        Prepare(shown, corner, area, {0, shown.height()});
        Show();
    }
}

// With no image, Show puts nothing and the surround is the whole area, filled as one rectangle. It
// also leaves imageKnown_ false, so the next frame is sent whole.
void XcbPresenter::ShowBlack(QSize area) {
    area_ = area;
    image_ = QRect();
    sent_ = QRect();
    preparedPixels_ = nullptr;
    Show();
}
