// vorlume-test-window WIDTH HEIGHT
//
// A plain X window for the saver to draw in, as XScreenSaver hands one over:
// made at the screen's top-left corner, mapped, and its id printed in
// hexadecimal on a line of its own. Then reads commands from standard input,
// one a line: "resize W H" and "destroy", each answered "ok" once the server
// has done it. Ends at the end of its input.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    const bool virtualRoot = argc == 4 && std::strcmp(argv[3], "--virtual-root") == 0;
    if (argc != 3 && !virtualRoot) {
        std::fprintf(stderr, "Usage: vorlume-test-window WIDTH HEIGHT [--virtual-root]\n");
        return 2;
    }
    ::Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "vorlume-test-window: no display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const ::Window window = XCreateSimpleWindow(
        display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(std::atoi(argv[1])),
        static_cast<unsigned>(std::atoi(argv[2])), 0, 0, BlackPixel(display, screen));
    XStoreName(display, window, "saver test window");
    if (virtualRoot) {
        // As a window manager with virtual roots marks the window that stands
        // for the root.
        const Atom property = XInternAtom(display, "__SWM_VROOT", False);
        XChangeProperty(display, window, property, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&window), 1);
    }
    XMapWindow(display, window);
    XSync(display, False);
    std::printf("0x%lx\n", window);
    std::fflush(stdout);
    char line[128];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        unsigned width = 0;
        unsigned height = 0;
        if (std::sscanf(line, "resize %u %u", &width, &height) == 2) {
            XResizeWindow(display, window, width, height);
        } else if (std::strncmp(line, "destroy", 7) == 0) {
            XDestroyWindow(display, window);
        } else {
            std::fprintf(stderr, "vorlume-test-window: unknown command %s", line);
            continue;
        }
        XSync(display, False);
        std::printf("ok\n");
        std::fflush(stdout);
    }
    XCloseDisplay(display);
    return 0;
}
