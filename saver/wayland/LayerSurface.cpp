/*
 * Puts a layer-shell surface on an output and reports its size and its end. The constructor sets
 * up the role, commits and dispatches until the first configure. After that Poll drives
 * everything: dispatching runs Configure, Closed and the input's listeners, which only record
 * state, and Poll then reads it.
 */
#include "saver/wayland/LayerSurface.h"

#include <wayland-client.h>

#include "saver/wayland/LayerShellProtocol.h"
#include "saver/wayland/WaylandConnection.h"
#include "saver/wayland/WaylandError.h"
#include "saver/wayland/WaylandOutput.h"

LayerSurface::LayerSurface(WaylandConnection& connection, WaylandOutput& output, SaverLayer layer)
    : connection_(connection),
      output_(output),
      input_(connection, layer == SaverLayer::Overlay ? EndingInput::EndedBy::AnyInput
                                                      : EndingInput::EndedBy::Nothing) {
    surface_ = wl_compositor_create_surface(connection.Compositor());
    const bool overlay = layer == SaverLayer::Overlay;
    layerSurface_ = zwlr_layer_shell_v1_get_layer_surface(
        connection.LayerShell(), surface_, output.Output(),
        overlay ? ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY : ZWLR_LAYER_SHELL_V1_LAYER_BACKGROUND,
        "vorlume-saver");
    // Static because libwayland keeps the pointer to the listener, not a copy.
    static const zwlr_layer_surface_v1_listener listener = {&LayerSurface::Configure,
                                                            &LayerSurface::Closed};
    zwlr_layer_surface_v1_add_listener(layerSurface_, &listener, this);
    zwlr_layer_surface_v1_set_anchor(
        layerSurface_, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                           ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    // Zero leaves a dimension to the compositor, which the protocol allows only when both opposite
    // edges are anchored, as they are above.
    zwlr_layer_surface_v1_set_size(layerSurface_, 0, 0);
    zwlr_layer_surface_v1_set_exclusive_zone(layerSurface_, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(layerSurface_, overlay ? 1 : 0);
    // A first commit with no buffer asks for the size.
    wl_surface_commit(surface_);
    // A default QSize is -1 by -1 and counts as empty, so the wait lasts until a configure brings
    // a width and height above zero.
    while (configured_.isEmpty() && !closed_) {
        connection_.Dispatch(-1);
    }
    if (closed_) {
        throw WaylandError("the compositor closed the surface on output " + output.Name());
    }
    // Without this the first Poll would report a resize.
    polledSize_ = Size();
}

LayerSurface::~LayerSurface() {
    // The role object goes before the wl_surface it was made for.
    zwlr_layer_surface_v1_destroy(layerSurface_);
    wl_surface_destroy(surface_);
}

SaverSurface::Happenings LayerSurface::Poll() {
    connection_.Dispatch(0);
    Happenings happened;
    happened.gone = Gone();
    // Size() includes the scale, so a change of scale alone counts: 1920x1080 going from scale 1
    // to 2 gives 3840x2160.
    if (Size() != polledSize_) {
        polledSize_ = Size();
        happened.resized = true;
    }
    return happened;
}

void LayerSurface::Configure(void* data, zwlr_layer_surface_v1* layerSurface, uint32_t serial,
                             uint32_t width, uint32_t height) {
    auto* self = static_cast<LayerSurface*>(data);
    // The protocol wants a configure acknowledged before the commit that answers it.
    zwlr_layer_surface_v1_ack_configure(layerSurface, serial);
    self->configured_ = QSize(static_cast<int>(width), static_cast<int>(height));
}

void LayerSurface::Closed(void* data, zwlr_layer_surface_v1* /*layerSurface*/) {
    static_cast<LayerSurface*>(data)->closed_ = true;
}
