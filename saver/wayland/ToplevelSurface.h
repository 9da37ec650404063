#pragma once
// A window of the saver's own on Wayland (xdg-shell): 800 x 600 unless the
// compositor gives it a size (a tiling one does), or covering the output when
// full screen; at the scale of the outputs it is on, the largest. Escape or
// the compositor's close ends it.

#include <QSize>
#include <cstdint>
#include <vector>

#include "saver/wayland/EndingInput.h"
#include "saver/wayland/SaverSurface.h"

class WaylandConnection;
struct wl_array;
struct wl_output;
struct wl_surface;
struct xdg_surface;
struct xdg_toplevel;

class ToplevelSurface : public SaverSurface {
public:
    // Waits for the compositor's first size.
    ToplevelSurface(WaylandConnection& connection, bool fullscreen);
    ~ToplevelSurface() override;
    ToplevelSurface(const ToplevelSurface&) = delete;
    ToplevelSurface& operator=(const ToplevelSurface&) = delete;

    [[nodiscard]] wl_surface* Surface() const override { return surface_; }
    [[nodiscard]] QSize Size() const override { return configured_ * Scale(); }
    [[nodiscard]] int Scale() const override;
    Happenings Poll() override;
    [[nodiscard]] bool Gone() const override { return closed_ || input_.Ended(); }

private:
    static void Entered(void* data, wl_surface* surface, wl_output* output);
    static void Left(void* data, wl_surface* surface, wl_output* output);
    static void SurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial);
    static void ToplevelConfigure(void* data, xdg_toplevel* toplevel, int32_t width, int32_t height,
                                  wl_array* states);
    static void Close(void* data, xdg_toplevel* toplevel);

    WaylandConnection& connection_;
    wl_surface* surface_ = nullptr;
    xdg_surface* xdgSurface_ = nullptr;
    xdg_toplevel* toplevel_ = nullptr;
    EndingInput input_;
    std::vector<wl_output*> outputs_;  // those the window is on
    QSize proposed_;                   // by the compositor, until the configure ends
    QSize configured_;                 // in the compositor's logical units
    QSize polledSize_;
    bool closed_ = false;
};
