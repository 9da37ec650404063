// One benchmark per frame routine, on the data the program gives it.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

#include "app/BuildTables.h"
#include "bench/BesideCopy.h"
#include "bench/Scenes.h"
#include "core/CodeForm.h"
#include "core/LookupTables.h"
#include "effects/Fades.h"
#include "effects/Ink.h"
#include "effects/TurnedFrameDrawer.h"
#include "water/HeightField.h"
#include "water/PropagateRipples.h"
#include "water/RenderWater.h"
#include "water/SceneDrops.h"

namespace {

const TDIB& Picture() {
    static const TDIB picture = LoadStoredPicture();
    return picture;
}

TDIB WorkingImage() {
    TDIB image;
    image.Assign(Picture());
    return image;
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

void BM_DrawTurnedFrame(benchmark::State& state, AngleRule rule, int i) {
    BuildTables();
    TDIB image = WorkingImage();
    const TurnedFrameDrawer drawer(rule, Picture());
    const CodeForm form = FormOf(state);
    TimeBesideCopy(state, image.Size(), [&] { drawer.Draw(i, image, form); });
}
// "rotate" at i = 8 is turned by 45 degrees, so its corners decay.
BENCHMARK_CAPTURE(BM_DrawTurnedFrame, rotate_i8, AngleRule::Rotate, 8)->Apply(BothForms);
BENCHMARK_CAPTURE(BM_DrawTurnedFrame, distort_i16, AngleRule::Distort, 16)->Apply(BothForms);
BENCHMARK_CAPTURE(BM_DrawTurnedFrame, distort2_i64, AngleRule::Distort2, 64)->Apply(BothForms);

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

constexpr std::size_t TwoPagesBytes = sizeof HeightField;  // 206,088

void BM_PropagateRipples(benchmark::State& state, RippleNeighbourhood neighbourhood) {
    const WaterSurface& rain = Rain(neighbourhood);
    const CodeForm form = FormOf(state);
    TimeBesideCopy(
        state, TwoPagesBytes, [&] { Restore(rain); },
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
    TimeBesideCopy(state, sizeof HeightField[0],
                   [&] { RenderWater(Picture(), image, WaterRefraction, form); });
}
BENCHMARK(BM_RenderWater)->Apply(BothForms);

// The whole computed part of a first-build water frame.
void BM_WaterFrame(benchmark::State& state) {
    BuildTables();
    const WaterSurface& rain = Rain(RippleNeighbourhood::Twelve);
    TDIB image = WorkingImage();
    TimeBesideCopy(
        state, TwoPagesBytes, [&] { Restore(rain); },
        [&] {
            PropagateRipples(RippleNeighbourhood::Twelve);
            RenderWater(Picture(), image);
        });
}
BENCHMARK(BM_WaterFrame)->UseManualTime();

// Rain as it runs: every iteration is the next frame of a raining surface, so
// that branches meet a new surface each time, as they do on screen. (The
// frames above restore one surface, whose branches the processor learns.)
void BM_RainRunning(benchmark::State& state) {
    BuildTables();
    Restore(Rain(RippleNeighbourhood::Twelve));
    TDIB image = WorkingImage();
    const CodeForm form = FormOf(state);
    TimeBesideCopy(state, TwoPagesBytes, [&] {
        StampRainDrop();
        PropagateRipplesTwelve(form);
        RenderWater(Picture(), image, WaterRefraction, form);
        std::swap(CurrentPage, NextPage);
    });
}
BENCHMARK(BM_RainRunning)->Apply(BothForms);

}  // namespace
