#pragma once
// The window's logic with no toolkit at all: a display that keeps every frame
// shown and an application whose message processing hands over queued input.
// What a web page or a whole-screen program gives the logic, in miniature.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "app/BuildVariant.h"
#include "app/FreshStart.h"
#include "app/StopRequested.h"
#include "app/TfrmVorlume.h"
#include "core/ColourPlanes.h"
#include "core/FrameChanges.h"
#include "core/RandomBelow.h"
#include "water/HeightField.h"

// A frame as shown: rows top to bottom; a colour frame's pixels red, green,
// blue.
struct ShownFrame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    int channels = 1;
    bool operator==(const ShownFrame&) const = default;
};

inline ShownFrame Snapshot(const TDIB& image) {
    ShownFrame frame{image.Width(), image.Height(), {}};
    for (int y = 0; y < image.Height(); ++y) {
        const uint8_t* row = image.ScanLine(y);
        frame.pixels.insert(frame.pixels.end(), row, row + image.Width());
    }
    return frame;
}

inline ShownFrame Snapshot(const ColourPlanes& image) {
    ShownFrame frame{image.Width(), image.Height(), {}, 3};
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            for (const TDIB& plane : image.planes) {
                frame.pixels.push_back(plane.ScanLine(y)[x]);
            }
        }
    }
    return frame;
}

// Channel c of a colour frame, as a grey one.
inline ShownFrame ChannelOf(const ShownFrame& colour, std::size_t c) {
    ShownFrame grey{colour.width, colour.height, {}};
    for (std::size_t i = c; i < colour.pixels.size(); i += 3) {
        grey.pixels.push_back(colour.pixels[i]);
    }
    return grey;
}

class HeadlessDisplay : public DisplayPort {
public:
    bool CanDraw() const override { return canDraw; }
    void PutImage(const TDIB& image, const FrameChanges& changes) override {
        if (image.Empty()) {
            throw std::runtime_error("empty image");
        }
        buffer_ = Snapshot(image);
        accounts.push_back(Tells(changes, image));
    }
    void PutImage(const ColourPlanes& image, const FrameChanges& changes) override {
        if (image.Empty()) {
            throw std::runtime_error("empty image");
        }
        buffer_ = Snapshot(image);
        accounts.push_back(Tells(changes, image));
    }
    void Flip() override { shown.push_back(buffer_); }
    int DisplayWidth() const override { return width; }
    int DisplayHeight() const override { return height; }

    bool canDraw = true;
    int width = 276;
    int height = 185;
    std::vector<ShownFrame> shown;
    // Of every image put: whether it came with its drawing's account of it.
    std::vector<bool> accounts;

private:
    template <typename Image>
    static bool Tells(const FrameChanges& changes, const Image& image) {
        return changes.planes == static_cast<int>(PlanesOf(image).size()) &&
               changes.width == image.Width() && changes.height == image.Height() &&
               changes.after == PlaneGenerations(image);
    }

    ShownFrame buffer_;
};

class HeadlessApplication : public ApplicationPort {
public:
    void ProcessMessages() override {
        while (!inputs.empty()) {
            std::function<void()> input = std::move(inputs.front());
            inputs.pop_front();
            input();
        }
    }
    void Terminate() override { terminated = true; }
    bool Terminated() const override { return terminated; }

    std::deque<std::function<void()>> inputs;
    bool terminated = false;
};

// The frames a click on the button shows in a window of its own, from the
// program's start.
inline std::vector<ShownFrame> AloneFrames(const char* button) {
    StartFresh();
    HeadlessDisplay display;
    HeadlessApplication application;
    TfrmVorlume form(FirstBuild, application);
    form.DXDraw1.Attach(&display);
    form.Click(*form.ButtonNamed(button));
    return display.shown;
}

class HeadlessWindow : public testing::Test {
protected:
    void SetUp() override {
        StartFresh();
        form = std::make_unique<TfrmVorlume>(FirstBuild, application);
        form->DXDraw1.Attach(&display);
        form->OnPresentFrameReturned = [this] {
            ++presentCalls;
            const auto due = scheduled.find(presentCalls);
            if (due != scheduled.end()) {
                due->second();
            }
        };
    }

    // A click as the user gives it: handled at the next message processing.
    void Click(const char* name) {
        TButton* button = form->ButtonNamed(name);
        ASSERT_NE(button, nullptr) << name;
        application.inputs.emplace_back([this, button] { form->Click(*button); });
    }
    void Close() {
        application.inputs.emplace_back([this] { form->CloseRequested(); });
    }
    // Runs input after the n-th call of PresentFrame from now on.
    void AfterPresent(int n, std::function<void()> input) {
        scheduled[presentCalls + n] = std::move(input);
    }

    HeadlessDisplay display;
    HeadlessApplication application;
    std::unique_ptr<TfrmVorlume> form;
    std::map<int, std::function<void()>> scheduled;
    int presentCalls = 0;
};
