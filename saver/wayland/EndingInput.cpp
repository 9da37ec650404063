/*
 * Turns keyboard and pointer events into one flag, ended_, which Ended() reports. The constructor
 * registers for the seat's capabilities; Capabilities then takes or releases the two devices and
 * gives their listener tables this object as data. From then on the listeners run as events are
 * dispatched, and a key, a button or a far enough move sets the flag. Nothing here clears it, so
 * one ending input is enough.
 */
#include "saver/wayland/EndingInput.h"

#include <wayland-client.h>

#include <cmath>

#include "saver/wayland/WaylandConnection.h"

// The listeners, as plain functions over the input's record.
struct EndingInputListeners {
    static EndingInput& Of(void* data) { return *static_cast<EndingInput*>(data); }

    static void KeymapArrived(void* data, wl_keyboard* /*keyboard*/, uint32_t format, int32_t fd,
                              uint32_t size) {
        Of(data).keymap_.Take(format, fd, size);
    }
    // The empty handlers are needed: libwayland aborts the client when an event arrives whose
    // listener entry is null.
    static void KeyboardEnter(void* /*unused*/, wl_keyboard* /*unused*/, uint32_t /*unused*/,
                              wl_surface* /*unused*/, wl_array* /*unused*/) {}
    static void KeyboardLeave(void* /*unused*/, wl_keyboard* /*unused*/, uint32_t /*unused*/,
                              wl_surface* /*unused*/) {}
    static void Key(void* data, wl_keyboard* /*keyboard*/, uint32_t /*serial*/, uint32_t /*time*/,
                    uint32_t key, uint32_t state) {
        EndingInput& input = Of(data);
        // Only a press counts, so letting go of a key held since before the show ends nothing.
        // Under EndedBy::Escape the keymap decides, and other keys pass without effect.
        if (state == WL_KEYBOARD_KEY_STATE_PRESSED &&
            (input.endedBy_ == EndingInput::EndedBy::AnyInput || input.keymap_.IsEscape(key))) {
            input.ended_ = true;
        }
    }
    static void Modifiers(void* /*unused*/, wl_keyboard* /*unused*/, uint32_t /*unused*/,
                          uint32_t /*unused*/, uint32_t /*unused*/, uint32_t /*unused*/,
                          uint32_t /*unused*/) {}
    static void RepeatInfo(void* /*unused*/, wl_keyboard* /*unused*/, int32_t /*unused*/,
                           int32_t /*unused*/) {}

    static void PointerEnter(void* data, wl_pointer* /*pointer*/, uint32_t /*serial*/,
                             wl_surface* /*surface*/, wl_fixed_t x, wl_fixed_t y) {
        Of(data).Entered(wl_fixed_to_double(x), wl_fixed_to_double(y));
    }
    static void PointerLeave(void* /*unused*/, wl_pointer* /*unused*/, uint32_t /*unused*/,
                             wl_surface* /*unused*/) {}
    static void Motion(void* data, wl_pointer* /*pointer*/, uint32_t /*time*/, wl_fixed_t x,
                       wl_fixed_t y) {
        Of(data).Moved(wl_fixed_to_double(x), wl_fixed_to_double(y));
    }
    static void Button(void* data, wl_pointer* /*pointer*/, uint32_t /*serial*/, uint32_t /*time*/,
                       uint32_t /*button*/, uint32_t state) {
        if (state == WL_POINTER_BUTTON_STATE_PRESSED) {
            Of(data).ended_ = true;
        }
    }
    static void Axis(void* /*unused*/, wl_pointer* /*unused*/, uint32_t /*unused*/,
                     uint32_t /*unused*/, wl_fixed_t /*unused*/) {}
    static void Frame(void* /*unused*/, wl_pointer* /*unused*/) {}
    static void AxisSource(void* /*unused*/, wl_pointer* /*unused*/, uint32_t /*unused*/) {}
    static void AxisStop(void* /*unused*/, wl_pointer* /*unused*/, uint32_t /*unused*/,
                         uint32_t /*unused*/) {}
    static void AxisDiscrete(void* /*unused*/, wl_pointer* /*unused*/, uint32_t /*unused*/,
                             int32_t /*unused*/) {}

    static constexpr wl_keyboard_listener keyboard = {
        &KeymapArrived, &KeyboardEnter, &KeyboardLeave, &Key, &Modifiers, &RepeatInfo};
    // Entries stand in the protocol's event order. The null one belongs to an event that
    // wl_pointer sends from version 8 on, so the seat has to be bound below that version.
    static constexpr wl_pointer_listener pointer = {
        &PointerEnter, &PointerLeave, &Motion,   &Button,       &Axis,
        &Frame,        &AxisSource,   &AxisStop, &AxisDiscrete, nullptr};
};

EndingInput::EndingInput(WaylandConnection& connection, EndedBy endedBy)
    : connection_(connection),
      endedBy_(endedBy),
      seat_(endedBy != EndedBy::Nothing ? connection.Seat() : nullptr) {
    // Under EndedBy::Nothing the seat stays null, no callback is registered and ended_ stays
    // false.
    if (seat_ != nullptr) {
        connection.OnSeatCapabilities(
            [this](uint32_t capabilities) { Capabilities(capabilities); });
    }
}

EndingInput::~EndingInput() {
    // The callback captured this, so it is taken back before the object goes. The connection must
    // therefore outlive this object.
    if (seat_ != nullptr) {
        connection_.OnSeatCapabilities(nullptr);
    }
    if (keyboard_ != nullptr) {
        wl_keyboard_release(keyboard_);
    }
    if (pointer_ != nullptr) {
        wl_pointer_release(pointer_);
    }
}

// Each call carries the full set of capabilities, compared here with the devices already held, so
// a repeated set changes nothing. Under AnyInput, 3 (pointer 1, keyboard 2) takes both; a later 2
// releases the pointer alone.
void EndingInput::Capabilities(uint32_t capabilities) {
    const bool keys = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    // A window of its own takes no notice of the pointer.
    const bool pointing =
        (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0 && endedBy_ == EndedBy::AnyInput;
    if (keys && keyboard_ == nullptr) {
        keyboard_ = wl_seat_get_keyboard(seat_);
        wl_keyboard_add_listener(keyboard_, &EndingInputListeners::keyboard, this);
    } else if (!keys && keyboard_ != nullptr) {
        wl_keyboard_release(keyboard_);
        keyboard_ = nullptr;
    }
    if (pointing && pointer_ == nullptr) {
        pointer_ = wl_seat_get_pointer(seat_);
        wl_pointer_add_listener(pointer_, &EndingInputListeners::pointer, this);
    } else if (!pointing && pointer_ != nullptr) {
        wl_pointer_release(pointer_);
        // Null again, so that a pointer that comes back is taken anew.
        pointer_ = nullptr;
    }
}

void EndingInput::Entered(double x, double y) {
    entered_ = true;
    enteredX_ = x;
    enteredY_ = y;
}

void EndingInput::Moved(double x, double y) {
    // A move with no entry before it becomes the reference point itself and ends nothing.
    if (!entered_) {
        Entered(x, y);
        return;
    }
    // Measured on each axis from the entry point, not from the last position, so slow drift adds
    // up. Entered at (100, 100), a move to (108, 92) is let pass and one to (109, 100) ends the
    // show.
    if (std::abs(x - enteredX_) > JoltUnits || std::abs(y - enteredY_) > JoltUnits) {
        ended_ = true;
    }
}
