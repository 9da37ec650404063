#pragma once
// The keyboard's keymap as the compositor hands it over (xkbcommon): what a
// key's code means depends on it, since a virtual keyboard may number its
// keys as it likes.

#include <cstdint>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

class Keymap {
public:
    Keymap();
    ~Keymap();
    Keymap(const Keymap&) = delete;
    Keymap& operator=(const Keymap&) = delete;

    // The wl_keyboard's keymap event: takes the file and closes it.
    void Take(uint32_t format, int fd, uint32_t size);
    // Whether the key (wl_keyboard's code) is Escape; by its Linux code
    // while no keymap has come.
    [[nodiscard]] bool IsEscape(uint32_t key) const;

private:
    void Drop();

    xkb_context* context_;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
};
