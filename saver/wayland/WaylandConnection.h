#pragma once
// The saver's connection to the Wayland display WAYLAND_DISPLAY names: the
// globals it needs, bound once announced, and a record of every output,
// followed as outputs come and go.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "saver/wayland/WaylandOutput.h"

struct wl_compositor;
struct wl_display;
struct wl_registry;
struct wl_seat;
struct wl_shm;
struct xdg_wm_base;
struct zwlr_layer_shell_v1;

class WaylandConnection {
public:
    // Connects and learns the globals and the outputs; throws WaylandError
    // when there is no display.
    WaylandConnection();
    ~WaylandConnection();
    WaylandConnection(const WaylandConnection&) = delete;
    WaylandConnection& operator=(const WaylandConnection&) = delete;

    [[nodiscard]] wl_display* Display() const { return display_; }
    [[nodiscard]] wl_compositor* Compositor() const { return compositor_; }
    [[nodiscard]] wl_shm* Shm() const { return shm_; }
    [[nodiscard]] zwlr_layer_shell_v1* LayerShell() const { return layerShell_; }
    [[nodiscard]] wl_seat* Seat() const { return seat_; }
    [[nodiscard]] xdg_wm_base* WmBase() const { return wmBase_; }
    // SaverUsageError, naming what the compositor lacks, when it has no
    // layer-shell, or no xdg-shell for windows.
    void RequireLayerShell() const;
    void RequireWmBase() const;
    [[nodiscard]] const std::vector<std::unique_ptr<WaylandOutput>>& Outputs() const {
        return outputs_;
    }
    // The output of that name; SaverUsageError, naming the outputs there
    // are, when there is none.
    WaylandOutput& OutputNamed(const std::string& name) const;

    // Told of the seat's capabilities (WL_SEAT_CAPABILITY_*) now, and
    // whenever they change: devices come and go.
    void OnSeatCapabilities(std::function<void(uint32_t capabilities)> changed);

    // Told of every output's global as it goes away (the record is gone
    // when it is called).
    void OnOutputRemoved(std::function<void(uint32_t global)> removed) {
        removed_ = std::move(removed);
    }

    // Handles the events that arrive within timeoutMs (-1: waits for one;
    // 0: only those already there). Returns early when a signal arrives.
    // Throws WaylandError when the display went away.
    void Dispatch(int timeoutMs);
    // Sends what is queued and waits until the compositor has handled it.
    void Roundtrip();

private:
    static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t version);
    static void GlobalRemoved(void* data, wl_registry* registry, uint32_t name);
    static void Capabilities(void* data, wl_seat* seat, uint32_t capabilities);
    static void SeatName(void* /*data*/, wl_seat* /*seat*/, const char* /*name*/) {}
    static void Ping(void* data, xdg_wm_base* wmBase, uint32_t serial);
    // Throws WaylandError when the connection has failed.
    void Check() const;

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    zwlr_layer_shell_v1* layerShell_ = nullptr;
    wl_seat* seat_ = nullptr;
    xdg_wm_base* wmBase_ = nullptr;
    std::vector<std::unique_ptr<WaylandOutput>> outputs_;
    std::function<void(uint32_t)> removed_;
    uint32_t seatCapabilities_ = 0;
    std::function<void(uint32_t)> capabilitiesChanged_;
};
