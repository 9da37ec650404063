// vorlume-present-floor WIDTH HEIGHT: what showing frames costs with nothing
// else to do. A window of that size shows a grey image that changes a little
// every frame, 60 times a second, the way the program shows its frames
// straight to X: widened to 32 bits into one of two MIT-SHM segments in turn,
// a segment written again only once the server has answered a request sent
// after its put, paced by one sleep to an absolute deadline. No
// toolkit, no effect. Beside the program and its peer it gives the floor
// that any way of computing the frames adds to. Runs until the X server goes.

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "core/WidenPixels.h"

namespace {

constexpr int64_t NanosecondsPerSecond = 1000000000;
constexpr int64_t Period = NanosecondsPerSecond / 60;

struct Segment {
    uint32_t id = 0;
    uint32_t* pixels = nullptr;
    // Sent after the segment's last put: answered once the server has read it.
    bool marked = false;
    xcb_get_input_focus_cookie_t mark{};
};

bool Attach(xcb_connection_t* connection, std::size_t bytes, Segment& segment) {
    const int key = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (key < 0) {
        return false;
    }
    void* memory = shmat(key, nullptr, 0);
    if (reinterpret_cast<intptr_t>(memory) == -1) {  // shmat's failure
        shmctl(key, IPC_RMID, nullptr);
        return false;
    }
    const uint32_t id = xcb_generate_id(connection);
    xcb_generic_error_t* error =
        xcb_request_check(connection, xcb_shm_attach_checked(connection, id, key, 0));
    shmctl(key, IPC_RMID, nullptr);
    if (error != nullptr) {
        std::free(error);
        return false;
    }
    segment = {id, static_cast<uint32_t*>(memory)};
    return true;
}

// A side from 1 to 4096, or 0 after saying what is wrong with it.
int Side(const char* name, const char* text) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || value < 1 || value > 4096) {
        std::fprintf(stderr,
                     "vorlume-present-floor: %s '%s' is not a whole number from 1 to 4096\n", name,
                     text);
        return 0;
    }
    return static_cast<int>(value);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vorlume-present-floor WIDTH HEIGHT (each 1 to 4096)\n");
        return 2;
    }
    const int width = Side("width", argv[1]);
    const int height = Side("height", argv[2]);
    if (width == 0 || height == 0) {
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        std::fprintf(stderr, "vorlume-present-floor: cannot connect to the X server\n");
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen->root_depth != 24) {
        std::fprintf(stderr, "vorlume-present-floor: the screen is not 24 bits deep\n");
        return 1;
    }
    const uint32_t window = xcb_generate_id(connection);
    const uint32_t black[] = {screen->black_pixel};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0,
                      static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, black);
    xcb_map_window(connection, window);
    const uint32_t gc = xcb_generate_id(connection);
    const uint32_t gcValues[] = {0, 0};
    xcb_create_gc(connection, gc, window, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES, gcValues);

    const auto pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    Segment segments[2];
    for (Segment& segment : segments) {
        if (!Attach(connection, pixels * 4, segment)) {
            std::fprintf(stderr, "vorlume-present-floor: no shared memory with the X server\n");
            return 1;
        }
    }
    std::vector<uint8_t> picture(pixels);
    std::vector<uint8_t> image(pixels);
    for (std::size_t k = 0; k < pixels; ++k) {
        picture[k] = static_cast<uint8_t>(k * 7 + k / static_cast<std::size_t>(width));
    }

    for (unsigned frame = 0; xcb_connection_has_error(connection) == 0; ++frame) {
        // A little change everywhere: one pass over the image, as an effect makes.
        for (std::size_t k = 0; k < pixels; ++k) {
            image[k] = static_cast<uint8_t>(picture[k] + frame);
        }
        Segment& segment = segments[frame % 2];
        if (segment.marked) {
            std::free(xcb_get_input_focus_reply(connection, segment.mark, nullptr));
            segment.marked = false;
        }
        WidenGreyRow(image.data(), segment.pixels, pixels);

        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const int64_t next =
            (int64_t{now.tv_sec} * NanosecondsPerSecond + now.tv_nsec) / Period * Period + Period;
        const timespec deadline{static_cast<time_t>(next / NanosecondsPerSecond),
                                static_cast<long>(next % NanosecondsPerSecond)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
        }

        xcb_shm_put_image(connection, window, gc, static_cast<uint16_t>(width),
                          static_cast<uint16_t>(height), 0, 0, static_cast<uint16_t>(width),
                          static_cast<uint16_t>(height), 0, 0, 24, XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
                          segment.id, 0);
        segment.mark = xcb_get_input_focus(connection);
        segment.marked = true;
        xcb_flush(connection);
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            std::free(event);
        }
    }
    return 0;
}
