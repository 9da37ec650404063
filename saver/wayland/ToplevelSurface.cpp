/*
 * Makes an xdg-shell window and follows its size, its outputs and its end through the compositor's
 * events. The listeners mostly just store what they are told, and they run while the connection
 * dispatches, as in the constructor's wait and in Poll(). Poll() then compares Size() with the
 * size it last reported, so a new configure and a change of scale both come out as a resize.
 */
#include "saver/wayland/ToplevelSurface.h"

#include <wayland-client.h>

#include <algorithm>

#include "saver/wayland/WaylandConnection.h"
#include "saver/wayland/WaylandError.h"
#include "xdg-shell-client-protocol.h"

namespace {

// The X window's size, where the compositor leaves it to the program.
constexpr int DefaultWidth = 800;
constexpr int DefaultHeight = 600;

}  // namespace

ToplevelSurface::ToplevelSurface(WaylandConnection& connection, bool fullscreen)
    : connection_(connection), input_(connection, EndingInput::EndedBy::Escape) {
    surface_ = wl_compositor_create_surface(connection.Compositor());
    // Static because libwayland keeps the pointer to the listener, not a copy; the same holds for
    // the two below.
    static const wl_surface_listener surfaceListener = {&ToplevelSurface::Entered,
                                                        &ToplevelSurface::Left};
    wl_surface_add_listener(surface_, &surfaceListener, this);
    xdgSurface_ = xdg_wm_base_get_xdg_surface(connection.WmBase(), surface_);
    static const xdg_surface_listener xdgListener = {&ToplevelSurface::SurfaceConfigure};
    xdg_surface_add_listener(xdgSurface_, &xdgListener, this);
    toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
    static const xdg_toplevel_listener toplevelListener = {&ToplevelSurface::ToplevelConfigure,
                                                           &ToplevelSurface::Close};
    xdg_toplevel_add_listener(toplevel_, &toplevelListener, this);
    xdg_toplevel_set_title(toplevel_, "vorlume-saver");
    xdg_toplevel_set_app_id(toplevel_, "vorlume-saver");
    if (fullscreen) {
        xdg_toplevel_set_fullscreen(toplevel_, nullptr);
    }
    // A first commit with no buffer asks for the size.
    wl_surface_commit(surface_);
    // SurfaceConfigure() never stores an empty size, so the first configure ends the wait.
    while (configured_.isEmpty() && !closed_) {
        connection_.Dispatch(-1);
    }
    if (closed_) {
        throw WaylandError("the compositor closed the window at once");
    }
    // The first size counts as reported: the first Poll() tells of a resize only if it changed
    // since.
    polledSize_ = Size();
}

ToplevelSurface::~ToplevelSurface() {
    // In the order xdg-shell demands: the role, then the xdg_surface, then the surface under it.
    xdg_toplevel_destroy(toplevel_);
    xdg_surface_destroy(xdgSurface_);
    wl_surface_destroy(surface_);
}

int ToplevelSurface::Scale() const {
    int scale = 1;
    // On outputs of scale 1 and 2 this gives 2; before the window has entered one it gives 1.
    for (const auto& output : connection_.Outputs()) {
        if (std::ranges::find(outputs_, output->Output()) != outputs_.end()) {
            scale = std::max(scale, output->Scale());
        }
    }
    return scale;
}

SaverSurface::Happenings ToplevelSurface::Poll() {
    connection_.Dispatch(0);
    Happenings happened;
    happened.gone = Gone();
    // Size() is in buffer pixels: 800 x 600 becomes 1600 x 1200 on entering an output of scale 2,
    // with no configure at all.
    if (Size() != polledSize_) {
        polledSize_ = Size();
        happened.resized = true;
    }
    return happened;
}

void ToplevelSurface::Entered(void* data, wl_surface* /*surface*/, wl_output* output) {
    static_cast<ToplevelSurface*>(data)->outputs_.push_back(output);
}

void ToplevelSurface::Left(void* data, wl_surface* /*surface*/, wl_output* output) {
    std::erase(static_cast<ToplevelSurface*>(data)->outputs_, output);
}

void ToplevelSurface::ToplevelConfigure(void* data, xdg_toplevel* /*toplevel*/, int32_t width,
                                        int32_t height, wl_array* /*states*/) {
    // Only noted here; it takes effect with the xdg_surface configure that closes the group.
    static_cast<ToplevelSurface*>(data)->proposed_ = QSize(width, height);
}

// Each side falls back on its own: a proposal of 1024 x 0 gives 1024 x 600.
void ToplevelSurface::SurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
    auto* self = static_cast<ToplevelSurface*>(data);
    xdg_surface_ack_configure(surface, serial);
    // No size proposed: the program's own.
    self->configured_ =
        QSize(self->proposed_.width() > 0 ? self->proposed_.width() : DefaultWidth,
              self->proposed_.height() > 0 ? self->proposed_.height() : DefaultHeight);
}

void ToplevelSurface::Close(void* data, xdg_toplevel* /*toplevel*/) {
    static_cast<ToplevelSurface*>(data)->closed_ = true;
}
