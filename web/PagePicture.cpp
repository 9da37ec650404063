/*
 * Decides by one scan whether the picture is grey, then writes it either into the form's stored
 * DIB, one byte a pixel, or into its colour planes.
 */
#include "web/PagePicture.h"

#include "app/TfrmVorlume.h"

void UsePicture(TfrmVorlume& form, const uint8_t* rgba) {
    TDIB& stored = form.Background.DIB;
    const int width = stored.Width();
    const int height = stored.Height();
    bool grey = true;
    // Stops at the first pixel whose channels differ: a single (10, 10, 11) sends the whole
    // picture down the colour path.
    for (int i = 0; i < width * height && grey; ++i) {
        const uint8_t* pixel = rgba + static_cast<std::ptrdiff_t>(i) * 4;
        grey = pixel[0] == pixel[1] && pixel[1] == pixel[2];
    }
    if (grey) {
        stored.ColorTable() = GreyRampPalette();
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                stored.ScanLine(y)[x] = rgba[(static_cast<std::ptrdiff_t>(y) * width + x) * 4];
            }
        }
        // Emptied so that planes from an earlier colour picture do not outlive it.
        form.BackgroundPlanes = {};
        return;
    }
    // The stored DIB keeps its old pixels here; only its size is used.
    ColourPlanes& planes = form.BackgroundPlanes;
    planes.SetSize(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* pixel = rgba + (static_cast<std::ptrdiff_t>(y) * width + x) * 4;
            planes[Channel::Red].ScanLine(y)[x] = pixel[0];
            planes[Channel::Green].ScanLine(y)[x] = pixel[1];
            planes[Channel::Blue].ScanLine(y)[x] = pixel[2];
        }
    }
}
