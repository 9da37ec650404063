/*
 * Thins a run in two ways: whole frames by stride_, and the pixels of a frame larger than the
 * budget by a step. Every call of Add uses up a number, even when the frame is not taken, so the
 * frames held are always multiples of the current stride_.
 */
#include "recorder/PaletteSample.h"

#include <algorithm>

PaletteSample::PaletteSample(std::size_t budgetPixels)
    : budget_(std::max<std::size_t>(budgetPixels, 1)) {}

void PaletteSample::Add(const uint32_t* top, std::ptrdiff_t stride, int width, int height) {
    const int64_t number = next_++;
    if (number % stride_ != 0 || width <= 0 || height <= 0) {
        return;
    }
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Rounded up so that the picked pixels fit: with a budget of 100, 250 pixels give a step of 3
    // and 84 pixels.
    const std::size_t step = (count + budget_ - 1) / budget_;
    // Room first: the frame may no longer be taken once the stride has grown.
    while (held_ + (count + step - 1) / step > budget_) {
        // The loop ends, since a number above 0 stops being a multiple of stride_ at some
        // doubling, and frame 0 comes while nothing is held.
        stride_ *= 2;
        DropUntaken();
        if (number % stride_ != 0) {
            return;
        }
    }
    Frame frame{number, {}};
    frame.pixels.reserve((count + step - 1) / step);
    std::size_t i = 0;
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = top + y * stride;
        for (int x = 0; x < width; ++x, ++i) {
            if (i % step == 0) {
                frame.pixels.push_back(row[x] & 0xFFFFFFU);
            }
        }
    }
    held_ += frame.pixels.size();
    frames_.push_back(std::move(frame));
}

void PaletteSample::DropUntaken() {
    std::erase_if(frames_, [this](const Frame& frame) {
        if (frame.number % stride_ == 0) {
            return false;
        }
        held_ -= frame.pixels.size();
        return true;
    });
}

std::vector<uint32_t> PaletteSample::Pixels() const {
    std::vector<uint32_t> pixels;
    pixels.reserve(held_);
    for (const Frame& frame : frames_) {
        pixels.insert(pixels.end(), frame.pixels.begin(), frame.pixels.end());
    }
    return pixels;
}
