/*
 * Counts the frames shown and draws their rate through the X server's own text requests. The
 * constructor makes the font and the graphics context, and each call to Shown adds a frame and
 * draws the latest figure. An id of 0 marks what could not be made, and the other methods go by
 * it.
 */
#include "saver/FrameRateText.h"

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// The server's own font, which every X server has.
constexpr std::string_view FontName = "fixed";
constexpr int Margin = 4;
constexpr uint32_t White = 0xFFFFFF;
constexpr uint32_t Black = 0x000000;

}  // namespace

FrameRateText::FrameRateText(xcb_connection_t* connection, uint32_t window)
    : connection_(connection), window_(window) {
    font_ = xcb_generate_id(connection_);
    xcb_open_font(connection_, font_, static_cast<uint16_t>(FontName.size()), FontName.data());
    xcb_query_font_reply_t* font =
        xcb_query_font_reply(connection_, xcb_query_font(connection_, font_), nullptr);
    if (font == nullptr) {
        // With context_ left at 0 too, Shown does nothing and the destructor frees nothing.
        font_ = 0;
        return;
    }
    descent_ = font->font_descent;
    std::free(font);
    context_ = xcb_generate_id(connection_);
    // Image text fills its box with the background: a figure of the same
    // width covers the last one whole.
    const uint32_t values[] = {White, Black, font_};
    xcb_create_gc(connection_, context_, window_,
                  XCB_GC_FOREGROUND | XCB_GC_BACKGROUND | XCB_GC_FONT, values);
}

FrameRateText::~FrameRateText() {
    if (context_ != 0) {
        xcb_free_gc(connection_, context_);
    }
    if (font_ != 0) {
        xcb_close_font(connection_, font_);
    }
}

void FrameRateText::Shown(QSize area) {
    if (context_ == 0) {
        return;
    }
    ++frames_;
    const Clock::time_point now = Clock::now();
    const std::chrono::duration<double> counting = now - counted_;
    // Divided by the time really counted, not by one second: 30 frames in 1.2 s give 25.0. Padding
    // to five characters keeps the text's width up to 999.9.
    if (counting >= std::chrono::seconds(1)) {
        length_ =
            std::snprintf(text_.data(), text_.size(), "FPS: %5.1f", frames_ / counting.count());
        frames_ = 0;
        counted_ = now;
    }
    if (length_ <= 0) {
        return;
    }
    // The y given is the text's baseline, so the descent is taken off as well.
    xcb_image_text_8(connection_, static_cast<uint8_t>(length_), window_, context_, Margin,
                     static_cast<int16_t>(area.height() - Margin - descent_), text_.data());
    xcb_flush(connection_);
}
