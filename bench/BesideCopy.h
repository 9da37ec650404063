#pragma once
// Every benchmark times its frame routine and, in the same loop, a plain memcpy
// of as many bytes as the frame reads and writes. The ratio of the two holds on
// a machine whose speed drifts, where the times alone would not.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Runs prepare (untimed), then frame (timed as the iteration), then the copy
// (timed on the side), once per iteration. Reports the copy's time per
// iteration and the ratio frame / copy as counters.
template <typename Prepare, typename Frame>
void TimeBesideCopy(benchmark::State& state, std::size_t copyBytes, Prepare&& prepare,
                    Frame&& frame) {
    using Clock = std::chrono::steady_clock;
    std::vector<uint8_t> from(copyBytes, 0x5A);
    std::vector<uint8_t> to(copyBytes);
    Clock::duration frameTime{};
    Clock::duration copyTime{};
    for (auto _ : state) {
        prepare();
        const auto start = Clock::now();
        frame();
        benchmark::ClobberMemory();
        const auto framed = Clock::now();
        std::memcpy(to.data(), from.data(), copyBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        const auto copied = Clock::now();
        frameTime += framed - start;
        copyTime += copied - framed;
        state.SetIterationTime(std::chrono::duration<double>(framed - start).count());
    }
    const double copySeconds = std::chrono::duration<double>(copyTime).count();
    const double frameSeconds = std::chrono::duration<double>(frameTime).count();
    state.counters["copy_us"] =
        benchmark::Counter(copySeconds * 1e6 / static_cast<double>(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(copySeconds > 0 ? frameSeconds / copySeconds : 0);
    state.counters["copy_bytes"] = benchmark::Counter(static_cast<double>(copyBytes));
}

template <typename Frame>
void TimeBesideCopy(benchmark::State& state, std::size_t copyBytes, Frame&& frame) {
    TimeBesideCopy(
        state, copyBytes, [] {}, frame);
}
