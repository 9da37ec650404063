// vorlume-form-timing: the water's frame routines in every form this build
// runs, timed call by call on the surface of rain, one line per routine and
// form: "routine form median-microseconds". The same source builds natively
// and for wasm, so that bench/wasm-beside-native.py can set the two side by
// side; Google Benchmark does not build for wasm.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/BuildTables.h"
#include "bench/Scenes.h"
#include "core/CodeForm.h"
#include "core/ColourPlanes.h"
#include "core/TDIB.h"
#include "water/HeightField.h"
#include "water/PropagateRipples.h"
#include "water/Refraction.h"
#include "water/RenderWater.h"
#include "water/SceneDrops.h"

namespace {

// Calls per routine and form; the median hides the other core's bursts.
constexpr int Calls = 3001;

// The median time of one call of run, each call after its own prepare,
// which is not timed.
double MedianMicroseconds(const std::function<void()>& prepare, const std::function<void()>& run) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> times;
    times.reserve(Calls);
    for (int k = 0; k < Calls; ++k) {
        prepare();
        const Clock::time_point start = Clock::now();
        run();
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + Calls / 2, times.end());
    return times[Calls / 2];
}

const char* NameOf(CodeForm form) {
    switch (form) {
        case CodeForm::Plain:
            return "plain";
        case CodeForm::Avx2:
            return "avx2";
        case CodeForm::WasmSimd:
            return "wasm-simd";
    }
    return "?";
}

}  // namespace

int main() {
    BuildTables();
    const TDIB picture = LoadStoredPicture();
    const ColourPlanes colourPicture = ColourOf(picture);
    TDIB image;
    image.Assign(picture);
    ColourPlanes colourImage = colourPicture;
    const WaterSurface twelve = RecordRain(RainFrames, RippleNeighbourhood::Twelve);
    const WaterSurface four = RecordRain(RainFrames, RippleNeighbourhood::Four);
    // The drawing reads page NextPage: the surface one step after the rain's.
    Restore(twelve);
    PropagateRipplesTwelve(CodeForm::Plain);
    WaterSurface stepped;
    stepped.pages.assign(HeightField.Cells(0), HeightField.Cells(0) + 2 * HeightField.PageCells());
    stepped.currentPage = CurrentPage;
    stepped.nextPage = NextPage;

    const auto restore = [](const WaterSurface& surface) {
        return [&surface] { Restore(surface); };
    };
    for (CodeForm form : {CodeForm::Plain, CodeForm::Avx2, CodeForm::WasmSimd}) {
        if (!CanRun(form)) {
            continue;
        }
        bool rainStarted = false;
        const auto startRainOnce = [&] {
            if (!rainStarted) {
                Restore(twelve);
                rainStarted = true;
            }
        };
        const std::vector<std::pair<std::string, double>> times = {
            {"step-twelve",
             MedianMicroseconds(restore(twelve), [form] { PropagateRipplesTwelve(form); })},
            {"step-four",
             MedianMicroseconds(restore(four), [form] { PropagateRipplesFour(form); })},
            {"render-grey",
             MedianMicroseconds(restore(stepped),
                                [&] { RenderWater(picture, image, WaterRefraction, form); })},
            {"render-colour", MedianMicroseconds(restore(stepped),
                                                 [&] {
                                                     RenderWater(colourPicture, colourImage,
                                                                 WaterRefraction, form);
                                                 })},
            // The computed part of a first-build water frame.
            {"water-frame", MedianMicroseconds(restore(twelve),
                                               [&] {
                                                   PropagateRipplesTwelve(form);
                                                   RenderWater(picture, image, WaterRefraction,
                                                               form);
                                               })},
            {"colour-water-frame", MedianMicroseconds(restore(twelve),
                                                      [&] {
                                                          PropagateRipplesTwelve(form);
                                                          RenderWater(colourPicture, colourImage,
                                                                      WaterRefraction, form);
                                                      })},
            // Rain as it runs: a new surface every frame.
            {"rain-running", MedianMicroseconds(startRainOnce, [&] {
                 StampRainDrop();
                 PropagateRipplesTwelve(form);
                 RenderWater(picture, image, WaterRefraction, form);
                 std::swap(CurrentPage, NextPage);
             })}};
        for (const auto& [routine, microseconds] : times) {
            std::printf("%s %s %.2f\n", routine.c_str(), NameOf(form), microseconds);
        }
    }
    return 0;
}
