#pragma once
// The X window the saver draws in, on a connection of its own: XScreenSaver's
// window, one named by its id, the root window, or a window of its own; its
// size, and what happened to it since the last look.

#include <QSize>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "saver/SaverOptions.h"

struct xcb_connection_t;

// The X server or the window refuses: one line, and the program ends.
class SaverWindowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SaverWindow {
public:
    // Connects and finds or makes the window. A window id that names no
    // window throws SaverUsageError, a display that cannot be reached
    // SaverWindowError.
    explicit SaverWindow(const SaverOptions& options);
    ~SaverWindow();
    SaverWindow(const SaverWindow&) = delete;
    SaverWindow& operator=(const SaverWindow&) = delete;

    // Maps a window of its own; one given is shown already.
    void Show();

    xcb_connection_t* Connection() const { return connection_; }
    uint32_t Window() const { return window_; }
    uint32_t Root() const { return root_; }
    QSize Size() const { return size_; }

    // What happened since the last call, from every event waiting.
    struct Happenings {
        bool gone = false;     // destroyed, closed, Escape pressed, or the server lost
        bool resized = false;  // Size() is new
        bool exposed = false;  // the window lost what it showed
    };
    Happenings Poll();

private:
    void MakeOwnWindow(bool fullscreen);
    void Watch(uint32_t window);
    void FindEscapeKeys();

    xcb_connection_t* connection_ = nullptr;
    uint32_t root_ = 0;
    uint32_t window_ = 0;
    bool own_ = false;
    QSize size_;
    uint32_t deleteWindowAtom_ = 0;
    std::vector<uint8_t> escapeKeys_;
};
