#pragma once
// Drives the real main window: input goes through the application's own
// queue, so its order relative to frames is exact, and every frame the display
// shows is kept.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPushButton>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/BuildVariant.h"
#include "app/StopRequested.h"
#include "app/TfrmVorlume.h"
#include "core/RandomBelow.h"
#include "platform/ErrorBox.h"
#include "platform/FormWindow.h"
#include "platform/TApplication.h"
#include "platform/TDXDraw.h"
#include "water/HeightField.h"

class WindowFixture : public testing::Test {
protected:
    void SetUp() override {
        StopRequested = false;
        RandomState = 0;
        CurrentPage = 0;
        NextPage = 0;
        std::fill_n(&HeightField[0][0][0], 2 * HeightField.PageCells(), int16_t{0});
        SetErrorSink([this](const QString& message) { errors.push_back(message); });
        application = std::make_unique<TApplication>();
        window = std::make_unique<FormWindow>(*build, *application);
        form = &window->Form();
        application->SetMainForm(window.get());
        // Grey frames as grey levels, colour ones as they are (copied: the
        // display writes its buffer over in place).
        window->Display()->OnFlip = [this](const QImage& shown) {
            frames.push_back(shown.format() == QImage::Format_RGB32
                                 ? shown.copy()
                                 : shown.convertToFormat(QImage::Format_Grayscale8));
        };
        form->OnPresentFrameReturned = [this] {
            ++presentCalls;
            const auto due = scheduled.find(presentCalls);
            if (due != scheduled.end()) due->second();
        };
        window->show();
        QCoreApplication::processEvents();
    }

    void TearDown() override {
        form = nullptr;
        window.reset();
        application.reset();
        SetErrorSink({});
    }

    // Input as a user gives it; handled at the next message processing.
    void Click(const char* name) {
        QPushButton* button = window->ButtonNamed(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        application->PostInput([button] { button->click(); });
    }
    void Close() {
        application->PostInput([this] { window->close(); });
    }
    // Runs input after the n-th call of PresentFrame from now on.
    void AfterPresent(int n, const std::function<void()>& input) {
        scheduled[presentCalls + n] = input;
    }
    // What the main loop does with pending input while no handler runs.
    void RunMainLoop() { application->ProcessMessages(); }

    void ResizeDisplay(int width, int height) {
        window->resize(width, height + 56);
        QCoreApplication::processEvents();
    }

    // What the display area shows, as grey levels.
    QImage Shown() const {
        return window->Display()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    const TDIB& Picture() const { return form->Background.DIB; }

    // The build whose window the test drives; set before SetUp.
    const BuildVariant* build = &FirstBuild;
    std::unique_ptr<TApplication> application;
    std::unique_ptr<FormWindow> window;  // the window on screen
    TfrmVorlume* form = nullptr;         // its logic
    std::vector<QImage> frames;
    std::vector<QString> errors;
    std::map<int, std::function<void()>> scheduled;
    int presentCalls = 0;
};

// A window test run once with each build's window; Param() tells what the
// test expects of that build.
template <typename Expected>
struct OfBuild {
    const BuildVariant* build;
    Expected expected;
};

template <typename Expected>
class WindowOfEachBuild : public WindowFixture,
                          public testing::WithParamInterface<OfBuild<Expected>> {
protected:
    void SetUp() override {
        build = this->GetParam().build;
        WindowFixture::SetUp();
    }
    const Expected& Expect() const { return this->GetParam().expected; }
};

template <typename Expected>
std::string BuildName(const testing::TestParamInfo<OfBuild<Expected>>& info) {
    return info.param.build->name;
}

// The image as the display would show it: rows top to bottom, W bytes each.
inline QImage ToImage(const TDIB& dib) {
    QImage image(dib.Width(), dib.Height(), QImage::Format_Grayscale8);
    for (int y = 0; y < dib.Height(); ++y) {
        for (int x = 0; x < dib.Width(); ++x) image.scanLine(y)[x] = dib.Pixel(x, y);
    }
    return image;
}
