// vorlume-form-timing: the frame routines that have fast forms, in every form
// this build runs, timed call by call, one line per routine and form:
// "routine form median-microseconds". The water's run on the surface of rain;
// the fades, ink and the turned frames on the stored picture and on it
// stretched to 1920 x 1080, in grey and in colour (three unlike planes). The
// same source builds natively and for wasm, so that
// bench/wasm-beside-native.py can set the two side by side; Google Benchmark
// does not build for wasm.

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
#include "effects/Fades.h"
#include "effects/Ink.h"
#include "effects/TurnRule.h"
#include "effects/TurnedFrameDrawer.h"
#include "water/HeightField.h"
#include "water/PropagateRipples.h"
#include "water/Refraction.h"
#include "water/RenderWater.h"
#include "water/SceneDrops.h"

namespace {

// Calls per routine and form; the median hides the other core's bursts. A
// frame of 1920 x 1080 takes up to a hundred times longer, and fewer calls.
constexpr int Calls = 3001;
constexpr int LargeCalls = 101;

// The median time of one call of run, each call after its own prepare,
// which is not timed.
double MedianMicroseconds(const std::function<void()>& prepare, const std::function<void()>& run,
                          int calls = Calls) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> times;
    times.reserve(calls);
    for (int k = 0; k < calls; ++k) {
        prepare();
        const Clock::time_point start = Clock::now();
        run();
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + calls / 2, times.end());
    return times[calls / 2];
}

void Nothing() {}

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

using Times = std::vector<std::pair<std::string, double>>;

// The fades, ink and turned frames in one form on one picture, each routine
// named with the picture's size.
void TimePictureRoutines(const TDIB& picture, CodeForm form, Times& times) {
    const std::string size =
        "-" + std::to_string(picture.Width()) + "x" + std::to_string(picture.Height());
    const int calls = picture.Width() * picture.Height() > 100000 ? LargeCalls : Calls;
    const ColourPlanes colourPicture = ColourOf(picture);
    TDIB image;
    image.Assign(picture);
    ColourPlanes colourImage = colourPicture;
    const auto time = [&](const std::string& routine, const std::function<void()>& prepare,
                          const std::function<void()>& run) {
        times.emplace_back(routine + size, MedianMicroseconds(prepare, run, calls));
    };
    time("lower-grey", Nothing, [&] { LowerToLevel(picture, image, 128, form); });
    time("raise-grey", Nothing, [&] { RaiseToLevel(picture, image, 128, form); });
    time("lower-colour", Nothing, [&] { LowerToLevel(colourPicture, colourImage, 128, form); });
    time("raise-colour", Nothing, [&] { RaiseToLevel(colourPicture, colourImage, 128, form); });

    // One pass, the image restored before each.
    const TDIB pictureInked = MakeInkedImage(InkedImage::Picture, picture);
    const TDIB halfInked = MakeInkedImage(InkedImage::HalfInked, picture);
    const ColourPlanes colourHalfInked = ColourOf(halfInked);
    time(
        "ink-grey-picture", [&] { image.Assign(pictureInked); }, [&] { InkPass(image, form); });
    time(
        "ink-grey-half-inked", [&] { image.Assign(halfInked); }, [&] { InkPass(image, form); });
    time(
        "ink-colour-half-inked",
        [&] {
            for (std::size_t c = 0; c < ChannelCount; ++c) {
                colourImage.planes[c].Assign(colourHalfInked.planes[c]);
            }
        },
        [&] { InkPass(colourImage, form); });

    // The frames the benchmarks draw: a turn, and each swirl near its widest.
    struct Turn {
        const char* name;
        AngleRule rule;
        int i;
    };
    for (const Turn& turn :
         {Turn{"rotate", AngleRule::Rotate, 8}, Turn{"distort", AngleRule::Distort, 16},
          Turn{"distort2", AngleRule::Distort2, 64}}) {
        const TurnedFrameDrawer grey(turn.rule, picture);
        const ColourTurnedFrameDrawer colour(turn.rule, colourPicture);
        image.Assign(picture);
        colourImage = colourPicture;
        time(std::string(turn.name) + "-grey", Nothing, [&] { grey.Draw(turn.i, image, form); });
        time(std::string(turn.name) + "-colour", Nothing,
             [&] { colour.Draw(turn.i, colourImage, form); });
    }
}

}  // namespace

int main() {
    BuildTables();
    const TDIB picture = LoadStoredPicture();
    const TDIB largePicture = Stretched(picture, 1920, 1080);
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
        Times times = {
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
        TimePictureRoutines(picture, form, times);
        TimePictureRoutines(largePicture, form, times);
        for (const auto& [routine, microseconds] : times) {
            std::printf("%s %s %.2f\n", routine.c_str(), NameOf(form), microseconds);
        }
    }
    return 0;
}
