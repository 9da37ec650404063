// One benchmark per frame routine, on the data the program gives it.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/BuildTables.h"
#include "bench/BesideCopy.h"
#include "bench/BesideGrey.h"
#include "bench/Scenes.h"
#include "core/CodeForm.h"
#include "core/ColourPlanes.h"
#include "core/LookupTables.h"
#include "core/RandomBelow.h"
#include "core/WidenPixels.h"
#include "effects/Fades.h"
#include "effects/Ink.h"
#include "effects/TurnedFrameDrawer.h"
#include "water/HeightField.h"
#include "water/PropagateRipples.h"
#include "water/RenderWater.h"
#include "water/SceneDrops.h"

namespace {

// The large size the drawing of whole frames is measured at besides the
// picture's own.
constexpr int LargeWidth = 1920;
constexpr int LargeHeight = 1080;

const TDIB& Picture() {
    static const TDIB picture = LoadStoredPicture();
    return picture;
}

TDIB WorkingImage() {
    TDIB image;
    image.Assign(Picture());
    return image;
}

const TDIB& PictureOfSize(int width, int height) {
    if (width == Picture().Width() && height == Picture().Height()) {
        return Picture();
    }
    static const TDIB large = Stretched(Picture(), LargeWidth, LargeHeight);
    return large;
}

const ColourPlanes& ColourPictureOfSize(int width, int height) {
    static const ColourPlanes small = ColourOf(Picture());
    static const ColourPlanes large = ColourOf(PictureOfSize(LargeWidth, LargeHeight));
    return width == Picture().Width() && height == Picture().Height() ? small : large;
}

std::size_t ColourBytes(const ColourPlanes& planes) {
    return ChannelCount * planes[Channel::Red].Size();
}

const WaterSurface& Rain(RippleNeighbourhood neighbourhood) {
    static const WaterSurface twelve = RecordRain(RainFrames, RippleNeighbourhood::Twelve);
    static const WaterSurface four = RecordRain(RainFrames, RippleNeighbourhood::Four);
    return neighbourhood == RippleNeighbourhood::Twelve ? twelve : four;
}

// The routines that come in two forms are measured in each the processor runs:
// argument 0 is the plain form, 1 the AVX2 form.
CodeForm FormOf(const benchmark::State& state) {
    return state.range(0) == 0 ? CodeForm::Plain : CodeForm::Avx2;
}

void BothForms(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgName("avx2")->Arg(0);
    if (CanRun(CodeForm::Avx2)) {
        benchmark->Arg(1);
    }
    benchmark->UseManualTime();
}

// ---- Fades: one flat run over the 51,060-byte block.

void BM_FillImage(benchmark::State& state) {
    TDIB image = WorkingImage();
    uint8_t level = 0;
    TimeBesideCopy(state, image.Size(), [&] { FillImage(image, level += 4); });
}
BENCHMARK(BM_FillImage)->UseManualTime();

void BM_LowerToLevel(benchmark::State& state) {
    TDIB image = WorkingImage();
    const CodeForm form = FormOf(state);
    TimeBesideCopy(state, image.Size(), [&] { LowerToLevel(Picture(), image, 128, form); });
}
BENCHMARK(BM_LowerToLevel)->Apply(BothForms);

void BM_RaiseToLevel(benchmark::State& state) {
    TDIB image = WorkingImage();
    const CodeForm form = FormOf(state);
    TimeBesideCopy(state, image.Size(), [&] { RaiseToLevel(Picture(), image, 128, form); });
}
BENCHMARK(BM_RaiseToLevel)->Apply(BothForms);

// ---- Rotation and swirls: the picture turned into the working image.

// Beside each grey frame the same frame in colour, on a picture whose planes
// are the grey picture, its inverse and its mirror image.

void BM_DrawTurnedFrame(benchmark::State& state, AngleRule rule, int i, int width, int height) {
    BuildTables();
    const TDIB& picture = PictureOfSize(width, height);
    TDIB image;
    image.Assign(picture);
    const TurnedFrameDrawer drawer(rule, picture);
    const CodeForm form = FormOf(state);
    TimeBesideCopy(state, image.Size(), [&] { drawer.Draw(i, image, form); });
}

void BM_DrawColourTurnedFrame(benchmark::State& state, AngleRule rule, int i, int width,
                              int height) {
    BuildTables();
    const ColourPlanes& picture = ColourPictureOfSize(width, height);
    ColourPlanes image = picture;
    const ColourTurnedFrameDrawer drawer(rule, picture);
    const CodeForm form = FormOf(state);
    TimeBesideCopy(state, ColourBytes(image), [&] { drawer.Draw(i, image, form); });
}

struct TurnedCase {
    const char* name;
    AngleRule rule;
    int i;
    int width;
    int height;
};

// "rotate" at i = 8 is turned by 45 degrees, so its corners decay.
constexpr TurnedCase TurnedCases[] = {
    {"rotate_i8", AngleRule::Rotate, 8, 276, 185},
    {"distort_i16", AngleRule::Distort, 16, 276, 185},
    {"distort2_i64", AngleRule::Distort2, 64, 276, 185},
    {"rotate_i8_1920x1080", AngleRule::Rotate, 8, LargeWidth, LargeHeight},
    {"distort_i16_1920x1080", AngleRule::Distort, 16, LargeWidth, LargeHeight},
    {"distort2_i64_1920x1080", AngleRule::Distort2, 64, LargeWidth, LargeHeight},
};

// Every case in grey, then beside it in colour.
const bool turnedFramesRegistered = [] {
    for (const TurnedCase& c : TurnedCases) {
        benchmark::RegisterBenchmark((std::string("BM_DrawTurnedFrame/") + c.name).c_str(),
                                     [c](benchmark::State& state) {
                                         BM_DrawTurnedFrame(state, c.rule, c.i, c.width, c.height);
                                     })
            ->Apply(BothForms);
        benchmark::RegisterBenchmark((std::string("BM_DrawColourTurnedFrame/") + c.name).c_str(),
                                     [c](benchmark::State& state) {
                                         BM_DrawColourTurnedFrame(state, c.rule, c.i, c.width,
                                                                  c.height);
                                     })
            ->Apply(BothForms);
    }
    return true;
}();

// ---- Ink: one pass, restored before each so that every pass meets the same image.

void BM_InkPass(benchmark::State& state, InkedImage inked) {
    const TDIB start = MakeInkedImage(inked, Picture());
    TDIB image;
    const CodeForm form = FormOf(state);
    TimeBesideCopy(
        state, start.Size(), [&] { image.Assign(start); }, [&] { InkPass(image, form); });
}
BENCHMARK_CAPTURE(BM_InkPass, no_dark, InkedImage::NoDark)->Apply(BothForms);
BENCHMARK_CAPTURE(BM_InkPass, few_dark, InkedImage::FewDark)->Apply(BothForms);
BENCHMARK_CAPTURE(BM_InkPass, picture, InkedImage::Picture)->Apply(BothForms);
BENCHMARK_CAPTURE(BM_InkPass, half_inked, InkedImage::HalfInked)->Apply(BothForms);

// ---- Water.

void BM_StampDrop(benchmark::State& state) {
    Restore(Rain(RippleNeighbourhood::Twelve));
    // The bounding square of the drop, 81 x 81 heights.
    constexpr int32_t Radius = 40;
    constexpr std::size_t SquareSide = 2 * Radius + 1;
    constexpr std::size_t SquareBytes = SquareSide * SquareSide * sizeof(int16_t);
    TimeBesideCopy(state, SquareBytes, [] { StampDrop(138, 92, Radius, -100); });
}
BENCHMARK(BM_StampDrop)->UseManualTime();

// Both pages of the window's field: 206,088 bytes. A function, as the field is
// made at start-up in another file.
std::size_t TwoPagesBytes() {
    return 2 * HeightField.PageCells() * sizeof(int16_t);
}

void BM_PropagateRipples(benchmark::State& state, RippleNeighbourhood neighbourhood) {
    const WaterSurface& rain = Rain(neighbourhood);
    const CodeForm form = FormOf(state);
    TimeBesideCopy(
        state, TwoPagesBytes(), [&] { Restore(rain); },
        [&] {
            if (neighbourhood == RippleNeighbourhood::Twelve) {
                PropagateRipplesTwelve(form);
            } else {
                PropagateRipplesFour(form);
            }
        });
}
BENCHMARK_CAPTURE(BM_PropagateRipples, first_build_twelve, RippleNeighbourhood::Twelve)
    ->Apply(BothForms);
BENCHMARK_CAPTURE(BM_PropagateRipples, second_build_four, RippleNeighbourhood::Four)
    ->Apply(BothForms);

void BM_RenderWater(benchmark::State& state) {
    BuildTables();
    Restore(Rain(RippleNeighbourhood::Twelve));
    PropagateRipplesTwelve();  // page NextPage is what RenderWater draws
    TDIB image = WorkingImage();
    const CodeForm form = FormOf(state);
    TimeBesideCopy(state, HeightField.PageCells() * sizeof(int16_t),
                   [&] { RenderWater(Picture(), image, WaterRefraction, form); });
}
BENCHMARK(BM_RenderWater)->Apply(BothForms);

void BM_RenderColourWater(benchmark::State& state) {
    BuildTables();
    Restore(Rain(RippleNeighbourhood::Twelve));
    PropagateRipplesTwelve();
    const ColourPlanes& picture = ColourPictureOfSize(Picture().Width(), Picture().Height());
    ColourPlanes image = picture;
    const CodeForm form = FormOf(state);
    TimeBesideCopy(state, HeightField.PageCells() * sizeof(int16_t),
                   [&] { RenderWater(picture, image, WaterRefraction, form); });
}
BENCHMARK(BM_RenderColourWater)->Apply(BothForms);

// The whole computed part of a first-build water frame.
void BM_WaterFrame(benchmark::State& state) {
    BuildTables();
    const WaterSurface& rain = Rain(RippleNeighbourhood::Twelve);
    TDIB image = WorkingImage();
    TimeBesideCopy(
        state, TwoPagesBytes(), [&] { Restore(rain); },
        [&] {
            PropagateRipples(RippleNeighbourhood::Twelve);
            RenderWater(Picture(), image);
        });
}
BENCHMARK(BM_WaterFrame)->UseManualTime();

void BM_ColourWaterFrame(benchmark::State& state) {
    BuildTables();
    const WaterSurface& rain = Rain(RippleNeighbourhood::Twelve);
    const ColourPlanes& picture = ColourPictureOfSize(Picture().Width(), Picture().Height());
    ColourPlanes image = picture;
    TimeBesideCopy(
        state, TwoPagesBytes(), [&] { Restore(rain); },
        [&] {
            PropagateRipples(RippleNeighbourhood::Twelve);
            RenderWater(picture, image);
        });
}
BENCHMARK(BM_ColourWaterFrame)->UseManualTime();

// Rain as it runs: every iteration is the next frame of a raining surface, so
// that branches meet a new surface each time, as they do on screen. (The
// frames above restore one surface, whose branches the processor learns.)
void BM_RainRunning(benchmark::State& state) {
    BuildTables();
    Restore(Rain(RippleNeighbourhood::Twelve));
    TDIB image = WorkingImage();
    const CodeForm form = FormOf(state);
    TimeBesideCopy(state, TwoPagesBytes(), [&] {
        StampRainDrop();
        PropagateRipplesTwelve(form);
        RenderWater(Picture(), image, WaterRefraction, form);
        std::swap(CurrentPage, NextPage);
    });
}
BENCHMARK(BM_RainRunning)->Apply(BothForms);

// The wave step alone, as rain runs on a full-screen picture: over the whole
// field, or only where the water moves. The rain falls for a while first, so
// that the moving tiles are as many as they stay; each iteration is the next
// frame, the drop pressed untimed.
void BM_RainStepFullScreen(benchmark::State& state, RippleNeighbourhood neighbourhood,
                           bool whereMoving) {
    const uint32_t randomState = RandomState;
    HeightField.FitPicture(LargeWidth, LargeHeight);
    ClearHeightField();
    CurrentPage = 0;
    NextPage = 1;
    RandomState = 0;
    const RainDrops rain(LargeWidth, LargeHeight);
    for (int frame = 0; frame < 300; ++frame) {
        rain();
        PropagateRipplesWhereMoving(neighbourhood);
        std::swap(CurrentPage, NextPage);
    }
    const CodeForm form = FormOf(state);
    TimeBesideCopy(
        state, TwoPagesBytes(),
        [&] {
            std::swap(CurrentPage, NextPage);
            rain();
        },
        [&] {
            if (whereMoving) {
                PropagateRipplesWhereMoving(neighbourhood, form);
            } else if (neighbourhood == RippleNeighbourhood::Twelve) {
                PropagateRipplesTwelve(form);
            } else {
                PropagateRipplesFour(form);
            }
        });
    // The other benchmarks restore surfaces of the window's field.
    HeightField.FitPicture(PictureWidth, PictureHeight);
    RandomState = randomState;
}
BENCHMARK_CAPTURE(BM_RainStepFullScreen, twelve_full, RippleNeighbourhood::Twelve, false)
    ->Apply(BothForms);
BENCHMARK_CAPTURE(BM_RainStepFullScreen, twelve_where_moving, RippleNeighbourhood::Twelve, true)
    ->Apply(BothForms);
BENCHMARK_CAPTURE(BM_RainStepFullScreen, four_full, RippleNeighbourhood::Four, false)
    ->Apply(BothForms);
BENCHMARK_CAPTURE(BM_RainStepFullScreen, four_where_moving, RippleNeighbourhood::Four, true)
    ->Apply(BothForms);

// ---- Colour beside grey: each fade and the ink pass on a picture and, in the
// same loop, on the colour picture of three planes of it, at the program's size
// and a full-screen one. Three planes are three times the bytes: the colour
// forms are to take at most 3.5 times the grey time (to_grey).

// The stored picture, repeated to fill the size.
const TDIB& SizedPicture(int width, int height) {
    static std::map<std::pair<int, int>, TDIB> pictures;
    TDIB& picture = pictures[{width, height}];
    if (picture.Empty()) {
        picture.SetSize(width, height, 8);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                picture.SetPixel(x, y,
                                 Picture().Pixel(x % Picture().Width(), y % Picture().Height()));
            }
        }
    }
    return picture;
}

const TDIB& SizedPicture(const benchmark::State& state) {
    return SizedPicture(static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
}

// Three copies of the grey picture: each plane then takes exactly the grey
// work, the ink passes too.
ColourPlanes ThreePlanesOf(const TDIB& grey) {
    ColourPlanes colour;
    for (TDIB& plane : colour.planes) {
        plane.Assign(grey);
    }
    return colour;
}

void ColourSizes(benchmark::internal::Benchmark* benchmark, bool twoForms) {
    benchmark->ArgNames({"avx2", "width", "height"});
    for (int avx2 = 0; avx2 < (twoForms && CanRun(CodeForm::Avx2) ? 2 : 1); ++avx2) {
        benchmark->Args({avx2, 276, 185})->Args({avx2, 1920, 1080});
    }
    benchmark->UseManualTime();
}

void ColourBothForms(benchmark::internal::Benchmark* benchmark) {
    ColourSizes(benchmark, true);
}

void ColourOneForm(benchmark::internal::Benchmark* benchmark) {
    ColourSizes(benchmark, false);
}

void BM_ColourFillImage(benchmark::State& state) {
    TDIB grey;
    grey.Assign(SizedPicture(state));
    ColourPlanes colour = ThreePlanesOf(grey);
    uint8_t level = 0;
    TimeBesideGrey(
        state, [&] { FillImage(grey, level += 4); }, [&] { FillImage(colour, level); });
}
BENCHMARK(BM_ColourFillImage)->Apply(ColourOneForm);

enum class Fade { Lower, Raise };

void BM_ColourFade(benchmark::State& state, Fade fade) {
    const TDIB& picture = SizedPicture(state);
    const ColourPlanes colourPicture = ThreePlanesOf(picture);
    TDIB grey;
    grey.Assign(picture);
    ColourPlanes colour = ThreePlanesOf(picture);
    const CodeForm form = FormOf(state);
    if (fade == Fade::Lower) {
        TimeBesideGrey(
            state, [&] { LowerToLevel(picture, grey, 128, form); },
            [&] { LowerToLevel(colourPicture, colour, 128, form); });
    } else {
        TimeBesideGrey(
            state, [&] { RaiseToLevel(picture, grey, 128, form); },
            [&] { RaiseToLevel(colourPicture, colour, 128, form); });
    }
}
BENCHMARK_CAPTURE(BM_ColourFade, lower, Fade::Lower)->Apply(ColourBothForms);
BENCHMARK_CAPTURE(BM_ColourFade, raise, Fade::Raise)->Apply(ColourBothForms);

// One pass, each image restored before it. Three like planes meet the same
// dark pixels as the grey image: the work is three times the grey work.
void BM_ColourInkPass(benchmark::State& state, InkedImage inked) {
    const TDIB greyStart = MakeInkedImage(inked, SizedPicture(state));
    const ColourPlanes colourStart = ThreePlanesOf(greyStart);
    TDIB grey;
    grey.Assign(greyStart);
    ColourPlanes colour = ThreePlanesOf(greyStart);
    // A pass that meets no dark pixel changes nothing, so that image is not
    // restored: the copies would crowd the caches as the program's passes do not.
    const bool restore = inked != InkedImage::NoDark;
    const CodeForm form = FormOf(state);
    const auto restoreGrey = [&] {
        if (restore) {
            grey.Assign(greyStart);
        }
    };
    const auto restoreColour = [&] {
        for (std::size_t c = 0; restore && c < ChannelCount; ++c) {
            colour.planes[c].Assign(colourStart.planes[c]);
        }
    };
    TimeBesideGrey(
        state, restoreGrey, [&] { InkPass(grey, form); }, restoreColour,
        [&] { InkPass(colour, form); });
}
BENCHMARK_CAPTURE(BM_ColourInkPass, no_dark, InkedImage::NoDark)->Apply(ColourBothForms);
BENCHMARK_CAPTURE(BM_ColourInkPass, few_dark, InkedImage::FewDark)->Apply(ColourBothForms);
BENCHMARK_CAPTURE(BM_ColourInkPass, picture, InkedImage::Picture)->Apply(ColourBothForms);
BENCHMARK_CAPTURE(BM_ColourInkPass, half_inked, InkedImage::HalfInked)->Apply(ColourBothForms);

// ---- The present conversion: every row widened to the screen's 32-bit
// pixels, grey beside colour, at the picture's size and at screen sizes.

void SizesOfScreens(benchmark::internal::Benchmark* benchmark) {
    benchmark->Args({276, 185})->Args({1920, 1080})->Args({3840, 2160})->UseManualTime();
}

void BM_WidenGreyRows(benchmark::State& state) {
    const auto width = static_cast<int>(state.range(0));
    const auto height = static_cast<int>(state.range(1));
    const TDIB image = Stretched(Picture(), width, height);
    std::vector<uint32_t> screen(static_cast<std::size_t>(width) * height);
    TimeBesideCopy(state, screen.size() * sizeof(uint32_t), [&] {
        for (int y = 0; y < height; ++y) {
            WidenGreyRow(image.ScanLine(y), screen.data() + static_cast<std::size_t>(y) * width,
                         static_cast<std::size_t>(width));
        }
    });
}
BENCHMARK(BM_WidenGreyRows)->Apply(SizesOfScreens);

void BM_WidenColourRows(benchmark::State& state) {
    const auto width = static_cast<int>(state.range(0));
    const auto height = static_cast<int>(state.range(1));
    const ColourPlanes image = ColourOf(Stretched(Picture(), width, height));
    std::vector<uint32_t> screen(static_cast<std::size_t>(width) * height);
    TimeBesideCopy(state, screen.size() * sizeof(uint32_t), [&] {
        for (int y = 0; y < height; ++y) {
            WidenColourRow(image[Channel::Red].ScanLine(y), image[Channel::Green].ScanLine(y),
                           image[Channel::Blue].ScanLine(y),
                           screen.data() + static_cast<std::size_t>(y) * width,
                           static_cast<std::size_t>(width));
        }
    });
}
BENCHMARK(BM_WidenColourRows)->Apply(SizesOfScreens);

}  // namespace
