/*
 * Prepares measurement inputs by running the program's own routines on its stored picture. The
 * scenes share global state: RecordRain and MakeInkedImage set RandomState to 0 before they draw
 * drops or spots, so that these repeat. RecordRain also leaves HeightField and the page indices
 * changed and returns a copy of them, which Restore writes back.
 */
#include "bench/Scenes.h"

#include <algorithm>
#include <cstring>

#include "app/BuildTables.h"
#include "app/BuildVariant.h"
#include "core/DibReader.h"
#include "core/LookupTables.h"
#include "core/RandomBelow.h"
#include "effects/Fades.h"
#include "effects/Ink.h"
#include "water/PropagateRipples.h"
#include "water/SceneDrops.h"
#include "water/WaterSceneFrame.h"

TDIB LoadStoredPicture() {
    TDIB picture;
    LoadPackedDib(FirstBuild.picture, sizeof FirstBuild.picture, picture);
    return picture;
}

WaterSurface RecordRain(int frames, RippleNeighbourhood neighbourhood) {
    BuildTables();
    // Both pages lie back to back, so one fill clears them; otherwise heights from an earlier
    // scene would carry into this one.
    std::fill_n(&HeightField[0][0][0], 2 * HeightField.PageCells(), int16_t{0});
    CurrentPage = 0;
    NextPage = 1;
    RandomState = 0;
    const TDIB picture = LoadStoredPicture();
    TDIB image;
    image.SetSize(picture.Width(), picture.Height(), 8);
    FrameChanges drawn;
    for (int frame = 0; frame < frames; ++frame) {
        WaterSceneFrame(StampRainDrop, neighbourhood, picture, image, drawn);
    }
    WaterSurface surface;
    surface.pages.assign(&HeightField[0][0][0],
                         &HeightField[0][0][0] + 2 * HeightField.PageCells());
    surface.currentPage = CurrentPage;
    surface.nextPage = NextPage;
    return surface;
}

void Restore(const WaterSurface& surface) {
    // The length comes from HeightField, not from the vector, so pages must hold both pages in
    // full, as RecordRain fills it.
    std::memcpy(&HeightField[0][0][0], surface.pages.data(),
                2 * HeightField.PageCells() * sizeof(int16_t));
    CurrentPage = surface.currentPage;
    NextPage = surface.nextPage;
}

TDIB MakeInkedImage(InkedImage inked, const TDIB& picture) {
    TDIB image;
    image.Assign(picture);
    if (inked == InkedImage::Picture) {
        return image;
    }
    RandomState = 0;
    if (inked == InkedImage::NoDark) {
        FillImage(image, 252);
        return image;
    }
    if (inked == InkedImage::FewDark) {
        FillImage(image, 252);
        DropInkSpots(image, picture.Width(), picture.Height());
        return image;
    }
    DropInkSpots(image, picture.Width(), picture.Height());
    const auto pixels = static_cast<std::size_t>(image.Width()) * image.Height();
    // The count comes before each pass, so an image already half dark gets none. A picture of 276
    // x 185 has 51060 pixels and stops at 25530 dark ones, or earlier if InkPass returns true.
    for (;;) {
        std::size_t dark = 0;
        for (int y = 0; y < image.Height(); ++y) {
            const uint8_t* row = image.ScanLine(y);
            dark += static_cast<std::size_t>(std::count_if(
                row, row + image.Width(), [](uint8_t v) { return v < DarkThreshold; }));
        }
        if (2 * dark >= pixels || InkPass(image)) {
            return image;
        }
    }
}

TDIB Stretched(const TDIB& picture, int width, int height) {
    TDIB image;
    image.SetSize(width, height, 8);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Multiplying before the truncating division keeps the source inside the picture: from
            // 276 to 552 columns, x = 551 gives 152076 / 552 = 275, the last column.
            image.SetPixel(
                x, y, picture.Pixel(x * picture.Width() / width, y * picture.Height() / height));
        }
    }
    return image;
}

ColourPlanes ColourOf(const TDIB& grey) {
    ColourPlanes colour;
    colour.SetSize(grey.Width(), grey.Height());
    for (int y = 0; y < grey.Height(); ++y) {
        for (int x = 0; x < grey.Width(); ++x) {
            colour[Channel::Red].SetPixel(x, y, grey.Pixel(x, y));
            colour[Channel::Green].SetPixel(x, y, 255 - grey.Pixel(x, y));
            colour[Channel::Blue].SetPixel(x, y, grey.Pixel(grey.Width() - 1 - x, y));
        }
    }
    return colour;
}
