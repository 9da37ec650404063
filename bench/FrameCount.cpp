// Runs K frames of one routine after the same set-up, so that an instruction
// counter (valgrind --tool=callgrind) run with K frames and with 0 frames gives
// the cost of one frame by difference.
//
//   vorlume-frame-count water|distort2|rotate|distort|ink|fade K

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/BuildTables.h"
#include "bench/Scenes.h"
#include "core/LookupTables.h"
#include "effects/Fades.h"
#include "effects/Ink.h"
#include "effects/TurnedFrameDrawer.h"
#include "water/HeightField.h"
#include "water/PropagateRipples.h"
#include "water/RenderWater.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: vorlume-frame-count water|rotate|distort|distort2|ink|fade FRAMES\n");
    return 2;
}

template <typename Frame>
void Repeat(int frames, Frame&& frame) {
    for (int n = 0; n < frames; ++n) {
        frame();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        return Usage();
    }
    const std::string routine = argv[1];
    const int frames = std::atoi(argv[2]);
    if (frames < 0) {
        return Usage();
    }

    BuildTables();
    const TDIB picture = LoadStoredPicture();
    TDIB image;
    image.Assign(picture);

    if (routine == "water") {
        // The first build's frame: a wave step and the refracted picture, then
        // the pages exchanged, as the scenes do (no drops, which vary).
        Restore(RecordRain(RainFrames, RippleNeighbourhood::Twelve));
        Repeat(frames, [&] {
            PropagateRipplesTwelve();
            RenderWater(picture, image);
            std::swap(CurrentPage, NextPage);
        });
    } else if (routine == "rotate" || routine == "distort" || routine == "distort2") {
        const AngleRule rule = routine == "rotate"    ? AngleRule::Rotate
                               : routine == "distort" ? AngleRule::Distort
                                                      : AngleRule::Distort2;
        const int i = rule == AngleRule::Rotate ? 8 : rule == AngleRule::Distort ? 16 : 64;
        const TurnedFrameDrawer drawer(rule, picture);
        Repeat(frames, [&] { drawer.Draw(i, image); });
    } else if (routine == "ink") {
        // Passes over fade1's last frame with the spots; each pass spreads the
        // ink, so one pass (K = 1) is the case of few dark pixels.
        image = MakeInkedImage(InkedImage::FewDark, picture);
        Repeat(frames, [&] { InkPass(image); });
    } else if (routine == "fade") {
        int level = 0;
        Repeat(frames, [&] { LowerToLevel(picture, image, static_cast<uint8_t>(level++)); });
    } else {
        return Usage();
    }
    // Keeps the frames from being optimised away.
    unsigned sum = 0;
    for (std::size_t k = 0; k < image.Size(); ++k) {
        sum += image.PBits()[k];
    }
    std::printf("%u\n", sum);
    return 0;
}
