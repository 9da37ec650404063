#pragma once
// A colour frame routine timed beside its grey form in the same loop, the grey
// one on a picture and the colour one on three planes of that picture, so that
// the ratio of the two (the figure the colour forms' speed is judged by) holds
// on a machine whose speed drifts, where two separate runs would not.

#include <benchmark/benchmark.h>

#include <chrono>

// Runs prepareGrey and prepareColour (untimed), grey and colour (each timed),
// once per iteration. The iteration's time is the colour frame's; reports the
// grey frame's time per iteration and the ratio colour / grey as counters.
template <typename PrepareGrey, typename Grey, typename PrepareColour, typename Colour>
void TimeBesideGrey(benchmark::State& state, PrepareGrey&& prepareGrey, Grey&& grey,
                    PrepareColour&& prepareColour, Colour&& colour) {
    using Clock = std::chrono::steady_clock;
    Clock::duration greyTime{};
    Clock::duration colourTime{};
    for (auto _ : state) {
        prepareGrey();
        const auto greyStart = Clock::now();
        grey();
        benchmark::ClobberMemory();
        const auto greyEnd = Clock::now();
        prepareColour();
        const auto colourStart = Clock::now();
        colour();
        benchmark::ClobberMemory();
        const auto colourEnd = Clock::now();
        greyTime += greyEnd - greyStart;
        colourTime += colourEnd - colourStart;
        state.SetIterationTime(std::chrono::duration<double>(colourEnd - colourStart).count());
    }
    const double greySeconds = std::chrono::duration<double>(greyTime).count();
    const double colourSeconds = std::chrono::duration<double>(colourTime).count();
    state.counters["grey_us"] =
        benchmark::Counter(greySeconds * 1e6 / static_cast<double>(state.iterations()));
    state.counters["to_grey"] =
        benchmark::Counter(greySeconds > 0 ? colourSeconds / greySeconds : 0);
}

template <typename Grey, typename Colour>
void TimeBesideGrey(benchmark::State& state, Grey&& grey, Colour&& colour) {
    TimeBesideGrey(
        state, [] {}, grey, [] {}, colour);
}
