/*
 * Connects to the X server, settles on one window and turns the events queued for it into a few
 * flags. The constructor either makes a window, which stays unmapped until Show, or adopts one
 * whose id comes from the environment, the options or the desktop, and then asks the server for
 * its geometry. Poll is the one place that updates the size afterwards, so the size is as fresh as
 * the last Poll. own_ decides what may be done to the window: mapping, destroying, and heeding
 * Escape or a close request.
 */
#include "saver/SaverWindow.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr uint32_t EscapeKeysym = 0xFF1B;
constexpr QSize OwnWindowSize(800, 600);
// The core protocol's codes for a request that names a window or drawable the server does not
// have.
constexpr uint8_t BadWindow = 3;
constexpr uint8_t BadDrawable = 9;

// Waits for the server's answer. The 0 passed for only_if_exists makes the server create a name it
// has not met, so 0 comes back only when the request itself fails.
uint32_t Atom(xcb_connection_t* connection, std::string_view name) {
    const auto cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.data());
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const uint32_t atom = reply != nullptr ? reply->atom : 0;
    std::free(reply);
    return atom;
}

// XScreenSaver writes the id in hexadecimal; decimal is taken too. Unset or
// empty: none.
uint32_t HandedOverWindow() {
    const char* text = std::getenv("XSCREENSAVER_WINDOW");
    if (text == nullptr || *text == '\0') {
        return 0;
    }
    char* end = nullptr;
    // Base 0 lets the prefix choose: "0x1e00007" and "31457287" give the same id. A leftover
    // character, as in "12z", leaves end short of the terminator and is refused, as is 0, which
    // the caller reads as no window handed over.
    const unsigned long id = std::strtoul(text, &end, 0);
    if (*end != '\0' || id == 0 || id > 0xFFFFFFFFUL) {
        throw SaverUsageError("XSCREENSAVER_WINDOW '" + std::string(text) + "': not a window id");
    }
    return static_cast<uint32_t>(id);
}

// The desktop's background: a window manager with virtual roots (a desktop
// larger than the screen, or a desktop window over the root) names the window
// that stands for the root in the __SWM_VROOT property of a child of the root,
// as XScreenSaver's hacks look for it; otherwise the root itself.
uint32_t DesktopWindow(xcb_connection_t* connection, uint32_t root) {
    const uint32_t virtualRoot = Atom(connection, "__SWM_VROOT");
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    if (virtualRoot == 0 || tree == nullptr) {
        std::free(tree);
        return root;
    }
    uint32_t found = root;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    // Ends at the first child that names another window, since found then differs from root. Each
    // child costs a round trip to the server.
    for (int i = 0; i < xcb_query_tree_children_length(tree) && found == root; ++i) {
        xcb_get_property_reply_t* property = xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, children[i], virtualRoot, XCB_ATOM_WINDOW, 0, 1),
            nullptr);
        // The request asks for one 32-bit unit of type WINDOW. A child without the property, or
        // with one of another type, answers with no value bytes, so the length check must pass
        // before the value is read.
        if (property != nullptr && property->format == 32 &&
            xcb_get_property_value_length(property) == 4) {
            found = *static_cast<const uint32_t*>(xcb_get_property_value(property));
        }
        std::free(property);
    }
    std::free(tree);
    return found;
}

}  // namespace

SaverWindow::SaverWindow(const SaverOptions& options) {
    int screenNumber = 0;
    connection_ = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns an object even when it fails, so the error has to be asked for, and the
    // failed connection still has to be released with xcb_disconnect.
    if (xcb_connection_has_error(connection_) != 0) {
        xcb_disconnect(connection_);
        connection_ = nullptr;
        const char* display = std::getenv("DISPLAY");
        throw SaverWindowError(std::string("cannot connect to the X display '") +
                               (display != nullptr ? display : "") + "'");
    }
    // The display string may choose a screen, as ":0.1" does: screenNumber is then 1 and the
    // iterator steps once. Its root is kept as the parent of a new window and the start of the
    // search for the desktop's.
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    root_ = screens.data->root;
    FindEscapeKeys();

    switch (options.target) {
        case SaverTarget::OwnWindow:
            MakeOwnWindow(options.fullscreen);
            // Size and event mask are already set by MakeOwnWindow, so the geometry query and
            // Watch below are for adopted windows.
            return;
        case SaverTarget::Root: {
            const uint32_t handed = HandedOverWindow();
            window_ = handed != 0 ? handed : DesktopWindow(connection_, root_);
            break;
        }
        case SaverTarget::WindowId:
            window_ = options.windowId;
            break;
    }
    // The query doubles as the test that the id exists: an id without a window gives no reply.
    const auto cookie = xcb_get_geometry(connection_, window_);
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection_, cookie, nullptr);
    if (geometry == nullptr) {
        char id[32];
        std::snprintf(id, sizeof id, "0x%x", window_);
        throw SaverUsageError(options.target == SaverTarget::WindowId
                                  ? "--window-id " + std::string(id) + ": no such window"
                                  : "XSCREENSAVER_WINDOW " + std::string(id) + ": no such window");
    }
    size_ = QSize(geometry->width, geometry->height);
    std::free(geometry);
    Watch(window_);
}

SaverWindow::~SaverWindow() {
    if (connection_ == nullptr) {
        return;
    }
    // An adopted window belongs to someone else and is left alone. Poll clears own_ once the
    // server reports the window destroyed, so it is not destroyed a second time.
    if (own_) {
        xcb_destroy_window(connection_, window_);
    }
    xcb_disconnect(connection_);
}

// Key events carry keycodes, not symbols, so the codes that yield Escape are looked up once here
// for Poll to compare with. Without a mapping the list stays empty and no key counts as Escape.
void SaverWindow::FindEscapeKeys() {
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const auto cookie =
        xcb_get_keyboard_mapping(connection_, setup->min_keycode, static_cast<uint8_t>(count));
    xcb_get_keyboard_mapping_reply_t* mapping =
        xcb_get_keyboard_mapping_reply(connection_, cookie, nullptr);
    if (mapping == nullptr) {
        return;
    }
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
    const int perKey = mapping->keysyms_per_keycode;
    for (int key = 0; key < count; ++key) {
        for (int i = 0; i < perKey; ++i) {
            // The reply is a table with perKey symbols for each keycode, starting at min_keycode.
            // With min_keycode 8 and perKey 7, key 1 is keycode 9 and its symbols are entries 7 to
            // 13. One match is enough, so a code is listed once.
            if (keysyms[key * perKey + i] == EscapeKeysym) {
                escapeKeys_.push_back(static_cast<uint8_t>(setup->min_keycode + key));
                break;
            }
        }
    }
    std::free(mapping);
}

void SaverWindow::MakeOwnWindow(bool fullscreen) {
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    while (screens.data->root != root_) {
        xcb_screen_next(&screens);
    }
    const xcb_screen_t* screen = screens.data;
    size_ = fullscreen ? QSize(screen->width_in_pixels, screen->height_in_pixels) : OwnWindowSize;
    own_ = true;
    window_ = xcb_generate_id(connection_);
    // The pointer is not asked for: it does nothing in a show.
    const uint32_t values[] = {screen->black_pixel, XCB_EVENT_MASK_EXPOSURE |
                                                        XCB_EVENT_MASK_STRUCTURE_NOTIFY |
                                                        XCB_EVENT_MASK_KEY_PRESS};
    // The values must stand in the order of their mask bits, lowest first: back pixel before event
    // mask.
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root_, 0, 0,
                      static_cast<uint16_t>(size_.width()), static_cast<uint16_t>(size_.height()),
                      0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const std::string_view title = "vorlume-saver";
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME,
                        XCB_ATOM_STRING, 8, static_cast<uint32_t>(title.size()), title.data());
    // WM_CLASS holds two strings, instance then class, each ended by a NUL. sizeof counts the
    // inner and the final one: 28 bytes.
    constexpr char className[] = "vorlume-saver\0Vorlume-saver";
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_CLASS,
                        XCB_ATOM_STRING, 8, sizeof className, className);
    const uint32_t protocols = Atom(connection_, "WM_PROTOCOLS");
    deleteWindowAtom_ = Atom(connection_, "WM_DELETE_WINDOW");
    // With this property the window manager sends a message when the user closes the window, which
    // Poll reports as gone, instead of cutting the connection.
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, protocols, XCB_ATOM_ATOM, 32,
                        1, &deleteWindowAtom_);
    // Window managers read this property when the window is mapped, so it has to be set before
    // Show.
    if (fullscreen) {
        const uint32_t state = Atom(connection_, "_NET_WM_STATE");
        const uint32_t full = Atom(connection_, "_NET_WM_STATE_FULLSCREEN");
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, state, XCB_ATOM_ATOM, 32,
                            1, &full);
    }
}

void SaverWindow::Show() {
    if (own_) {
        xcb_map_window(connection_, window_);
        // Requests wait in xcb's buffer, and without a flush the window could stay unseen until
        // something else sends them.
        xcb_flush(connection_);
    }
}

// Key presses are left out, so Escape is noticed only in a window made here.
void SaverWindow::Watch(uint32_t window) {
    // Other clients may watch the same window: these events are shared.
    const uint32_t mask[] = {XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, mask);
    xcb_flush(connection_);
}

// Never waits: it empties the queue and folds repeated events into one flag each, so ten exposures
// count as one.
SaverWindow::Happenings SaverWindow::Poll() {
    Happenings happened;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        // The top bit marks events sent by another client, as a window manager's close message is.
        // Left in, it would keep them from matching their case.
        switch (event->response_type & 0x7F) {
            case 0: {
                const auto* error = reinterpret_cast<const xcb_generic_error_t*>(event);
                // Drawing into a window that is gone.
                if (error->error_code == BadWindow || error->error_code == BadDrawable) {
                    happened.gone = true;
                }
                break;
            }
            case XCB_EXPOSE:
                happened.exposed = true;
                break;
            case XCB_CONFIGURE_NOTIFY: {
                const auto* configure =
                    reinterpret_cast<const xcb_configure_notify_event_t*>(event);
                const QSize size(configure->width, configure->height);
                // A configure event also comes when the window only moves, so the size is
                // compared. After several in one call, size_ holds the last.
                if (configure->window == window_ && size != size_) {
                    size_ = size;
                    happened.resized = true;
                }
                break;
            }
            case XCB_DESTROY_NOTIFY:
                if (reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == window_) {
                    happened.gone = true;
                    own_ = false;
                }
                break;
            case XCB_KEY_PRESS: {
                const uint8_t key = reinterpret_cast<const xcb_key_press_event_t*>(event)->detail;
                if (own_ && std::ranges::find(escapeKeys_, key) != escapeKeys_.end()) {
                    happened.gone = true;
                }
                break;
            }
            case XCB_CLIENT_MESSAGE: {
                const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
                if (own_ && message->format == 32 && message->data.data32[0] == deleteWindowAtom_) {
                    happened.gone = true;
                }
                break;
            }
            default:
                break;
        }
        std::free(event);
    }
    // A null event means either an empty queue or a broken connection, so the loop's end alone
    // does not tell that the server is lost.
    if (xcb_connection_has_error(connection_) != 0) {
        happened.gone = true;
    }
    return happened;
}
