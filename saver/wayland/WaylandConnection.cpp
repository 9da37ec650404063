/*
 * Connects to the display, binds the globals as the registry announces them, and handles events
 * for those who wait on the connection. Two round trips in the constructor gather the globals and
 * the outputs' descriptions; from then on this code handles events only inside Dispatch() and
 * Roundtrip(), so its listeners run within those calls. Failing to connect throws WaylandError,
 * while losing a connection once made throws WaylandGone.
 */
#include "saver/wayland/WaylandConnection.h"

#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "saver/SaverOptions.h"
#include "saver/wayland/LayerShellProtocol.h"
#include "saver/wayland/WaylandError.h"
#include "xdg-shell-client-protocol.h"

namespace {

// The versions the saver speaks: wl_output's name arrived in 4, the layer
// surface's on-demand keyboard in 4; 1 of each of the others.
constexpr uint32_t OutputVersion = 4;
// Surfaces inherit this version: wl_surface's set_buffer_scale came in 3, its damage_buffer in 4.
constexpr uint32_t CompositorVersion = 4;
constexpr uint32_t LayerShellVersion = 3;
constexpr uint32_t SeatVersion = 5;

// Binding a higher version than announced is a protocol error, hence the smaller of the two: 6
// offered and 4 wanted gives 4, 2 offered gives 2. The cast is unchecked, so Proxy must match the
// interface.
template <typename Proxy>
Proxy* Bind(wl_registry* registry, uint32_t name, const wl_interface* interface, uint32_t offered,
            uint32_t wanted) {
    return static_cast<Proxy*>(
        wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

}  // namespace

WaylandConnection::WaylandConnection() {
    // A display named by a relative name lies in XDG_RUNTIME_DIR; without
    // it libwayland would print a line of its own before ours.
    const auto set = [](const char* name) {
        // A variable set to nothing counts as not set.
        const char* value = std::getenv(name);
        return value != nullptr && *value != 0;
    };
    const char* named = std::getenv("WAYLAND_DISPLAY");
    // WAYLAND_SOCKET hands over an open connection and an absolute WAYLAND_DISPLAY is a whole
    // path, so neither needs the directory. With WAYLAND_DISPLAY unset libwayland uses a relative
    // default name, which does.
    if (!set("WAYLAND_SOCKET") && !set("XDG_RUNTIME_DIR") &&
        (named == nullptr || named[0] != '/')) {
        throw WaylandError("cannot connect to the Wayland display: XDG_RUNTIME_DIR is not set");
    }
    display_ = wl_display_connect(nullptr);
    if (display_ == nullptr) {
        throw WaylandError(std::string("cannot connect to the Wayland display") +
                           (named != nullptr ? std::string(" ") + named : std::string()) + ": " +
                           std::strerror(errno));
    }
    registry_ = wl_display_get_registry(display_);
    static const wl_registry_listener listener = {&WaylandConnection::Global,
                                                  &WaylandConnection::GlobalRemoved};
    wl_registry_add_listener(registry_, &listener, this);
    // The globals, then what the outputs tell of themselves.
    Roundtrip();
    // Global() sends its binds while the first round trip's events are handled, so the outputs'
    // answers are certain to be in only after a second one.
    Roundtrip();
    // The other globals may be null from here on; RequireLayerShell() and RequireWmBase() test two
    // of them for the callers that need them.
    if (compositor_ == nullptr || shm_ == nullptr) {
        throw WaylandError("the Wayland compositor offers no wl_compositor or wl_shm");
    }
}

WaylandConnection::~WaylandConnection() {
    // Cleared by hand: left to the member's own destruction, the records would go after the
    // display is disconnected below.
    outputs_.clear();
    if (wmBase_ != nullptr) {
        xdg_wm_base_destroy(wmBase_);
    }
    if (seat_ != nullptr) {
        wl_seat_release(seat_);
    }
    if (layerShell_ != nullptr) {
        zwlr_layer_shell_v1_destroy(layerShell_);
    }
    if (shm_ != nullptr) {
        wl_shm_destroy(shm_);
    }
    if (compositor_ != nullptr) {
        wl_compositor_destroy(compositor_);
    }
    wl_registry_destroy(registry_);
    wl_display_disconnect(display_);
}

void WaylandConnection::RequireLayerShell() const {
    if (layerShell_ == nullptr) {
        throw SaverUsageError(
            "the Wayland compositor has no layer-shell (zwlr_layer_shell_v1), which --background "
            "and --overlay need");
    }
}

void WaylandConnection::RequireWmBase() const {
    if (wmBase_ == nullptr) {
        throw SaverUsageError(
            "the Wayland compositor has no xdg-shell (xdg_wm_base), which a window needs");
    }
}

// The names are gathered during the search, so that a miss can list them all, as in "A, B". The
// record returned stays owned by outputs_ and is gone once GlobalRemoved() erases it.
WaylandOutput& WaylandConnection::OutputNamed(const std::string& name) const {
    std::string names;
    for (const auto& output : outputs_) {
        if (output->Name() == name) {
            return *output;
        }
        names += (names.empty() ? "" : ", ") + output->Name();
    }
    throw SaverUsageError("--output " + name + ": no such output (there are: " +
                          (names.empty() ? std::string("none") : names) + ")");
}

// The first global of a kind is kept: a second seat matches no branch and is ignored. Outputs are
// the exception, each getting a record, but those offered below version 4 are left out, as they
// could not tell their names.
void WaylandConnection::Global(void* data, wl_registry* registry, uint32_t name,
                               const char* interface, uint32_t version) {
    auto* self = static_cast<WaylandConnection*>(data);
    const std::string_view offered = interface;
    if (offered == wl_compositor_interface.name && self->compositor_ == nullptr) {
        self->compositor_ = Bind<wl_compositor>(registry, name, &wl_compositor_interface, version,
                                                CompositorVersion);
    } else if (offered == wl_shm_interface.name && self->shm_ == nullptr) {
        self->shm_ = Bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
    } else if (offered == zwlr_layer_shell_v1_interface.name && self->layerShell_ == nullptr) {
        self->layerShell_ = Bind<zwlr_layer_shell_v1>(
            registry, name, &zwlr_layer_shell_v1_interface, version, LayerShellVersion);
    } else if (offered == wl_seat_interface.name && self->seat_ == nullptr) {
        self->seat_ = Bind<wl_seat>(registry, name, &wl_seat_interface, version, SeatVersion);
        // Listened to from the start: the first capabilities come once only.
        static const wl_seat_listener listener = {&WaylandConnection::Capabilities,
                                                  &WaylandConnection::SeatName};
        wl_seat_add_listener(self->seat_, &listener, self);
    } else if (offered == xdg_wm_base_interface.name && self->wmBase_ == nullptr) {
        self->wmBase_ = Bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, 1);
        static const xdg_wm_base_listener listener = {&WaylandConnection::Ping};
        xdg_wm_base_add_listener(self->wmBase_, &listener, self);
    } else if (offered == wl_output_interface.name && version >= OutputVersion) {
        self->outputs_.push_back(std::make_unique<WaylandOutput>(
            Bind<wl_output>(registry, name, &wl_output_interface, version, OutputVersion), name));
    }
}

void WaylandConnection::GlobalRemoved(void* data, wl_registry* /*registry*/, uint32_t name) {
    auto* self = static_cast<WaylandConnection*>(data);
    // The number is the one Global() was given and the record keeps. When a global other than a
    // recorded output goes, nothing is erased and nobody is told.
    const auto erased = std::erase_if(
        self->outputs_, [name](const auto& output) { return output->Global() == name; });
    if (erased != 0 && self->removed_) {
        self->removed_(name);
    }
}

// Answered only while events are handled, so a long time without a dispatch can make the window
// look hung to the compositor.
void WaylandConnection::Ping(void* /*data*/, xdg_wm_base* wmBase, uint32_t serial) {
    xdg_wm_base_pong(wmBase, serial);  // alive
}

void WaylandConnection::Capabilities(void* data, wl_seat* /*seat*/, uint32_t capabilities) {
    auto* self = static_cast<WaylandConnection*>(data);
    // Kept even when nobody listens yet, for OnSeatCapabilities() to pass on later.
    self->seatCapabilities_ = capabilities;
    if (self->capabilitiesChanged_) {
        self->capabilitiesChanged_(capabilities);
    }
}

// Calls back before it returns, with 0 if no capabilities have come yet, so what the callback uses
// must be ready beforehand. An empty function ends the calls.
void WaylandConnection::OnSeatCapabilities(std::function<void(uint32_t)> changed) {
    capabilitiesChanged_ = std::move(changed);
    if (capabilitiesChanged_) {
        capabilitiesChanged_(seatCapabilities_);
    }
}

// An error on a wl_display is final: once this has thrown, the connection cannot be used again.
void WaylandConnection::Check() const {
    if (const int error = wl_display_get_error(display_); error != 0) {
        throw WaylandGone(std::string("the Wayland display went away: ") + std::strerror(error));
    }
}

// A successful prepare_read must be followed by either read_events or cancel_read, so each way out
// after the loop goes through one of them.
void WaylandConnection::Dispatch(int timeoutMs) {
    // Events already read are handled first; then the socket is read, if
    // anything comes in time.
    while (wl_display_prepare_read(display_) != 0) {
        // prepare_read refuses while events are queued, so the queue is emptied until it agrees.
        if (wl_display_dispatch_pending(display_) < 0) {
            Check();
        }
    }
    // EAGAIN means that the socket is full: the rest stays queued for a later flush, and reading
    // goes on.
    if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(display_);
        Check();
        throw WaylandGone(std::string("the Wayland display went away: ") + std::strerror(errno));
    }
    pollfd socket = {wl_display_get_fd(display_), POLLIN, 0};
    // A hang-up also makes poll() return above 0, and the read below then reports it.
    const int ready = poll(&socket, 1, timeoutMs);
    if (ready <= 0) {
        wl_display_cancel_read(display_);
        return;  // nothing in time, or a signal
    }
    // This ends the prepared read even when it fails, so there is nothing to cancel.
    if (wl_display_read_events(display_) < 0) {
        Check();
        throw WaylandGone(std::string("the Wayland display went away: ") + std::strerror(errno));
    }
    // Reading only queues the events; the listeners run here.
    if (wl_display_dispatch_pending(display_) < 0) {
        Check();
    }
}

void WaylandConnection::Roundtrip() {
    if (wl_display_roundtrip(display_) < 0) {
        // Throws with the reason if libwayland recorded one; otherwise the plain message below is
        // used.
        Check();
        throw WaylandGone("the Wayland display went away");
    }
}
