#pragma once
// The narrow way into the main window for a tool that plays user input and
// watches what is shown (the recorder): input goes through the window's own
// event handling, as a user's would, and the window tells of every frame.

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

class FormWindow;

class WindowRemote {
public:
    explicit WindowRemote(FormWindow& window) : window_(window) {}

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
    // A water scene runs, which only a close ends.
    bool WaterSceneRunning() const;
    // The size of the picture the effects play on.
    QSize PictureSize() const;
    // The picture the effects play on instead of the stored one, before any
    // input, of any size (TfrmVorlume::SetPicture): 8-bit grey
    // (Format_Grayscale8), or colour (Format_RGB32), on whose planes the
    // effects then play. The display area keeps its size. False, and nothing
    // changed, for an empty image or any other format.
    bool SetPicture(const QImage& picture);
    // SetPicture for a picture of the stored picture's size only, so that
    // the display, the rain area and the walls keep their geometry; false,
    // and nothing changed, for any other.
    bool ReplacePicture(const QImage& picture);

    // Told of every image the display shows.
    void OnFrameShown(std::function<void(const QImage& shown)> observer);
    // Told after every PresentFrame that returns, shown or not.
    void OnPresentFrameReturned(std::function<void()> observer);

private:
    FormWindow& window_;
};
