#pragma once
// A picture the page's user chose, already fitted to the stored picture's
// size: it replaces the window's picture, as grey when every pixel is grey,
// otherwise as colour planes.

#include <cstdint>

class TfrmVorlume;

// rgba: the stored picture's width x height pixels, rows top first, four
// bytes each (red, green, blue, and an alpha that is ignored).
void UsePicture(TfrmVorlume& form, const uint8_t* rgba);
