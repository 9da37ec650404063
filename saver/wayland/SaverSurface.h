#pragma once
// A Wayland surface the effects are shown on, whatever its role: a layer of
// an output, or a window of its own.

#include <QSize>

struct wl_surface;

class SaverSurface {
public:
    virtual ~SaverSurface() = default;

    [[nodiscard]] virtual wl_surface* Surface() const = 0;
    // In the output's pixels: the buffers' size.
    [[nodiscard]] virtual QSize Size() const = 0;
    // The buffers' scale: output pixels to one of the compositor's units.
    [[nodiscard]] virtual int Scale() const = 0;

    struct Happenings {
        bool gone = false;  // closed by the compositor, or ended by input
        bool resized = false;
    };
    // Handles the events that have arrived, waiting for none.
    virtual Happenings Poll() = 0;
    // Whether the surface is no longer to be drawn on.
    [[nodiscard]] virtual bool Gone() const = 0;

protected:
    SaverSurface() = default;
    SaverSurface(const SaverSurface&) = default;
    SaverSurface& operator=(const SaverSurface&) = default;
};
