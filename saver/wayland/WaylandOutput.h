#pragma once
// One output of the compositor, as its wl_output tells it: its name and its
// scale, both known once the first "done" has arrived.

#include <cstdint>
#include <string>

struct wl_output;

class WaylandOutput {
public:
    // Binds the global (version 4 or later, which tells the name).
    WaylandOutput(wl_output* output, uint32_t global);
    ~WaylandOutput();
    WaylandOutput(const WaylandOutput&) = delete;
    WaylandOutput& operator=(const WaylandOutput&) = delete;

    [[nodiscard]] wl_output* Output() const { return output_; }
    [[nodiscard]] uint32_t Global() const { return global_; }
    [[nodiscard]] const std::string& Name() const { return name_; }
    [[nodiscard]] int Scale() const { return scale_; }
    // Whether the output has told all it has at least once.
    [[nodiscard]] bool Described() const { return described_; }

private:
    static void Geometry(void* /*unused*/, wl_output* /*unused*/, int32_t /*unused*/,
                         int32_t /*unused*/, int32_t /*unused*/, int32_t /*unused*/,
                         int32_t /*unused*/, const char* /*unused*/, const char* /*unused*/,
                         int32_t /*unused*/) {}
    static void Mode(void* /*unused*/, wl_output* /*unused*/, uint32_t /*unused*/,
                     int32_t /*unused*/, int32_t /*unused*/, int32_t /*unused*/) {}
    static void Done(void* data, wl_output* output);
    static void ScaleChanged(void* data, wl_output* output, int32_t factor);
    static void Named(void* data, wl_output* output, const char* name);
    static void Description(void* /*unused*/, wl_output* /*unused*/, const char* /*unused*/) {}

    wl_output* output_;
    uint32_t global_;
    std::string name_;
    int scale_ = 1;
    int pendingScale_ = 1;
    bool described_ = false;
};
