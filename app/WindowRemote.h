#pragma once
// The narrow way into the main window for a tool that plays user input and
// watches what is shown (the recorder): input goes through the window's own
// event handling, as a user's would, and the window tells of every frame.

#include <QImage>
#include <QString>
#include <functional>

class TfrmVorlume;

class WindowRemote {
public:
    explicit WindowRemote(TfrmVorlume& form) : form_(form) {}

    // Clicks the button with this component name ("Fade1", "Reset", ...);
    // false when there is none.
    bool Click(const QString& button);
    // The pointer pressed or moved at (x, y) in the display area's pixels.
    void MouseDown(int x, int y);
    void MouseMove(int x, int y);
    // Resizes the window so that its display area gets this size; a side of
    // zero or less leaves the display area without it.
    void ResizeDisplay(int width, int height);
    // The user's close request.
    void Close();

    // Told of every image the display shows.
    void OnFrameShown(std::function<void(const QImage& shown)> observer);
    // Told after every PresentFrame that returns, shown or not.
    void OnPresentFrameReturned(std::function<void()> observer);

private:
    TfrmVorlume& form_;
};
