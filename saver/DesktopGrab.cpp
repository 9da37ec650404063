#include "saver/DesktopGrab.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "saver/SaverSignals.h"

namespace {

// The helper's time: 5 s in steps of 20 ms.
constexpr int HelperWaits = 250;
constexpr long HelperWaitNs = 20'000'000L;

struct Size {
    int width = 0;
    int height = 0;
    uint8_t depth = 0;
};

Size SizeOf(xcb_connection_t* connection, uint32_t drawable) {
    const auto cookie = xcb_get_geometry(connection, drawable);
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, cookie, nullptr);
    if (geometry == nullptr) {
        // Zeros stand for a failed request; GrabDesktop takes width 0 as the sign to give up.
        return {};
    }
    const Size size{geometry->width, geometry->height, geometry->depth};
    std::free(geometry);
    return size;
}

// A drawable's pixels, when they are 24-bit TrueColor in 32-bit pixels as RGB32 holds them.
QImage Read(xcb_connection_t* connection, uint32_t drawable, int width, int height) {
    const auto cookie =
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, 0, 0,
                      static_cast<uint16_t>(width), static_cast<uint16_t>(height), ~0U);
    xcb_get_image_reply_t* reply = xcb_get_image_reply(connection, cookie, nullptr);
    if (reply == nullptr) {
        return {};
    }
    QImage image;
    // At four bytes a pixel the rows have no padding, so the data is exactly width * height * 4
    // bytes and pixel (x, y) is at index y * width + x.
    if (reply->depth == 24 && xcb_get_image_data_length(reply) == width * height * 4) {
        image = QImage(width, height, QImage::Format_RGB32);
        const auto* pixels = reinterpret_cast<const uint32_t*>(xcb_get_image_data(reply));
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                // Depth 24 leaves the top byte undefined, while RGB32 expects it to be 0xFF.
                row[x] = 0xFF000000U | pixels[static_cast<std::size_t>(y * width + x)];
            }
        }
    }
    std::free(reply);
    return image;
}

std::string Hex(uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", id);
    return text;
}

// Runs the helper to paint what the settings allow into pixmap; true when it
// says it did.
bool RunHelper(const ImageSettings& settings, uint32_t window, uint32_t pixmap) {
    // The helper dies at start (SIGSEGV) when no X resource sets
    // imageDirectory: XScreenSaver's defaults, which set it (empty), are put in
    // place by the daemon's package, not by the helper's own, which is all that
    // other screensavers install.
    std::vector<std::string> arguments{"xscreensaver-getimage",
                                       "-xrm",
                                       "*imageDirectory: " + settings.directory,
                                       settings.desktop ? "--desktop" : "--no-desktop",
                                       settings.images ? "--images" : "--no-images",
                                       "--no-video"};
    if (settings.images && !settings.directory.empty()) {
        arguments.insert(arguments.end(), {"--directory", settings.directory});
    }
    arguments.insert(arguments.end(), {Hex(window), Hex(pixmap)});
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t helper = 0;
    if (posix_spawnp(&helper, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return false;  // not installed
    }
    // It takes a fraction of a second; one that hangs, or a signal to end,
    // gives up on it.
    int status = 0;
    for (int wait = 0; wait < HelperWaits; ++wait) {
        const pid_t ended = waitpid(helper, &status, WNOHANG);
        if (ended == helper) {
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        if (ended < 0 || EndingSignalArrived()) {
            break;
        }
        const timespec pause{0, HelperWaitNs};
        nanosleep(&pause, nullptr);
    }
    kill(helper, SIGKILL);
    waitpid(helper, &status, 0);
    return false;
}

// What the helper paints for the settings, at the screen's size; null when it
// cannot.
QImage HelpersPicture(xcb_connection_t* connection, const Size& screen, uint32_t root,
                      uint32_t window, const ImageSettings& settings) {
    const uint32_t pixmap = xcb_generate_id(connection);
    xcb_create_pixmap(connection, screen.depth, pixmap, root, static_cast<uint16_t>(screen.width),
                      static_cast<uint16_t>(screen.height));
    xcb_flush(connection);
    QImage image;
    if (RunHelper(settings, window, pixmap)) {
        image = Read(connection, pixmap, screen.width, screen.height);
    }
    xcb_free_pixmap(connection, pixmap);
    return image;
}

}  // namespace

QImage XScreenSaverPicture(xcb_connection_t* connection, uint32_t root, uint32_t window,
                           const ImageSettings& settings) {
    if (!settings.images) {
        return settings.desktop ? GrabDesktop(connection, root, window) : QImage();
    }
    const Size screen = SizeOf(connection, root);
    return screen.width == 0 ? QImage()
                             : HelpersPicture(connection, screen, root, window, settings);
}

QImage GrabDesktop(xcb_connection_t* connection, uint32_t root, uint32_t window) {
    const Size screen = SizeOf(connection, root);
    if (screen.width == 0) {
        return {};
    }
    // Drawing on the desktop itself, the desktop is what the root window shows.
    if (window == root) {
        return Read(connection, root, screen.width, screen.height);
    }
    QImage image = HelpersPicture(connection, screen, root, window, {.desktop = true});
    if (image.isNull() && !EndingSignalArrived()) {
        image = Read(connection, root, screen.width, screen.height);
    }
    return image;
}
