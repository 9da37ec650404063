/*
 * Compiles the compositor's keymap text with xkbcommon and asks it whether a key means Escape.
 * Take replaces the previous keymap; state_ stays null unless the new one compiled, and IsEscape
 * then goes by the Linux code.
 */
#include "saver/wayland/Keymap.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

namespace {

// wl_keyboard's codes are the Linux ones; xkb's start 8 higher.
constexpr uint32_t XkbOffset = 8;

}  // namespace

Keymap::Keymap() : context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {}

Keymap::~Keymap() {
    Drop();
    xkb_context_unref(context_);
}

// Both unref calls accept null, so this may run at any time, even twice.
void Keymap::Drop() {
    xkb_state_unref(state_);
    xkb_keymap_unref(keymap_);
    state_ = nullptr;
    keymap_ = nullptr;
}

void Keymap::Take(uint32_t format, int fd, uint32_t size) {
    Drop();
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && context_ != nullptr) {
        void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (text != MAP_FAILED) {
            // The text ends with a NUL, counted in size.
            keymap_ =
                xkb_keymap_new_from_string(context_, static_cast<const char*>(text),
                                           XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
            munmap(text, size);
        }
        if (keymap_ != nullptr) {
            state_ = xkb_state_new(keymap_);
        }
    }
    // The descriptor is owned here and closed on every path, also when the format is refused.
    close(fd);
}

bool Keymap::IsEscape(uint32_t key) const {
    if (state_ == nullptr) {
        return key == KEY_ESC;
    }
    // Without a remapping, KEY_ESC is 1 and is looked up as 9.
    return xkb_state_key_get_one_sym(state_, key + XkbOffset) == XKB_KEY_Escape;
}
