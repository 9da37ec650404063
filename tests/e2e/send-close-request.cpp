// vorlume-send-close [--until-gone MS] WINDOW
//
// Sends WINDOW (an X window id, decimal or 0x-hex) the close request that a
// window manager sends when its close box is clicked: a WM_PROTOCOLS client
// message carrying WM_DELETE_WINDOW. Under a bare X server such as Xvfb there
// is no window manager to do it, and xdotool has no such command.
//
// --until-gone MS sends it again every MS milliseconds until the window no
// longer exists: an effect started inside another's start clears the stop
// flag again, so deep nesting may take one close per level.
//
// Exit status: 0 when sent (or, with --until-gone, once the window is gone),
// 1 when the window or the display is unusable, 2 for bad usage.

#include <X11/Xlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

bool windowGone = false;
bool otherError = false;

int RememberError(::Display* /*unused*/, XErrorEvent* error) {
    if (error->error_code == BadWindow) {
        windowGone = true;
    } else {
        std::fprintf(stderr, "vorlume-send-close: X error %d\n",
                     static_cast<int>(error->error_code));
        otherError = true;
    }
    return 0;
}

bool ParseNumber(const char* text, unsigned long& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtoul(text, &end, 0);
    return errno == 0 && end != text && *end == '\0';
}

int Usage() {
    std::fprintf(stderr, "Usage: vorlume-send-close [--until-gone MS] WINDOW-ID\n");
    return 2;
}

void SendCloseRequest(::Display* display, unsigned long window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    // The round trip makes any error about the window arrive before we judge.
    XSync(display, False);
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long intervalMs = 0;
    bool untilGone = false;
    int next = 1;
    if (argc == 4 && std::strcmp(argv[1], "--until-gone") == 0) {
        if (!ParseNumber(argv[2], intervalMs) || intervalMs == 0) {
            return Usage();
        }
        untilGone = true;
        next = 3;
    } else if (argc != 2) {
        return Usage();
    }
    unsigned long window = 0;
    if (!ParseNumber(argv[next], window) || window == 0) {
        return Usage();
    }

    ::Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "vorlume-send-close: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(RememberError);

    SendCloseRequest(display, window);
    if (untilGone && !otherError && !windowGone) {
        const timespec interval{static_cast<time_t>(intervalMs / 1000),
                                static_cast<long>(intervalMs % 1000) * 1000000L};
        while (!windowGone && !otherError) {
            nanosleep(&interval, nullptr);
            SendCloseRequest(display, window);
        }
    }
    XCloseDisplay(display);
    if (otherError) {
        return 1;
    }
    return untilGone || !windowGone ? 0 : 1;
}
