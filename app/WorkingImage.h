#pragma once
// What the handlers do to the working image, for a grey image and for
// colour planes alike, so that one handler body serves both.

#include "core/ColourPlanes.h"
#include "core/TDIB.h"
#include "effects/TurnedFrameDrawer.h"

// The image at the picture's size and depth; new pixel blocks cleared to 0.
inline void SizeLike(TDIB& image, const TDIB& picture) {
    image.SetSize(picture.Width(), picture.Height(), picture.BitCount());
}
inline void SizeLike(ColourPlanes& image, const ColourPlanes& picture) {
    image.SetSize(picture.Width(), picture.Height());
}

// An 8-bit image (8-bit planes) of this size.
inline void SizeTo(TDIB& image, int width, int height) {
    image.SetSize(width, height, 8);
}
inline void SizeTo(ColourPlanes& image, int width, int height) {
    image.SetSize(width, height);
}

// The picture itself, pixels and palette, into an image of its size.
inline void CopyPicture(const TDIB& picture, TDIB& image) {
    image.Assign(picture);
}
inline void CopyPicture(const ColourPlanes& picture, ColourPlanes& image) {
    for (std::size_t c = 0; c < ChannelCount; ++c) {
        image.planes[c].Assign(picture.planes[c]);
    }
}

// The drawer of turned frames for the picture's kind.
inline TurnedFrameDrawer TurnedFramesOf(AngleRule rule, const TDIB& picture) {
    return {rule, picture};
}
inline ColourTurnedFrameDrawer TurnedFramesOf(AngleRule rule, const ColourPlanes& picture) {
    return {rule, picture};
}
