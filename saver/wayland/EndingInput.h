#pragma once
// The input that ends the show: on the overlay the first key pressed,
// pointer button pressed, or move of the pointer farther than a jolt of the
// desk from where it entered; in a window of its own, Escape.

#include <cstdint>

#include "saver/wayland/Keymap.h"

struct wl_keyboard;
struct wl_pointer;
struct wl_seat;
class WaylandConnection;

class EndingInput {
public:
    enum class EndedBy { Nothing, AnyInput, Escape };
    // Listens to the connection's seat unless nothing ends the show.
    EndingInput(WaylandConnection& connection, EndedBy endedBy);
    ~EndingInput();
    EndingInput(const EndingInput&) = delete;
    EndingInput& operator=(const EndingInput&) = delete;

    [[nodiscard]] bool Ended() const { return ended_; }

    // Pointer moves of at most this many surface units either way are not
    // taken as a person's.
    static constexpr double JoltUnits = 8.0;

private:
    // Takes the keyboard and the pointer the seat has now.
    void Capabilities(uint32_t capabilities);
    void Entered(double x, double y);
    void Moved(double x, double y);

    friend struct EndingInputListeners;
    WaylandConnection& connection_;
    EndedBy endedBy_;
    wl_seat* seat_;
    wl_keyboard* keyboard_ = nullptr;
    Keymap keymap_;
    wl_pointer* pointer_ = nullptr;
    bool entered_ = false;
    double enteredX_ = 0;
    double enteredY_ = 0;
    bool ended_ = false;
};
