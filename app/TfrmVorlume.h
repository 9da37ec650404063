#pragma once
// The main window: the display area above a panel of eleven buttons, the two
// image holders, and one handler per bound event. Every effect is a handler
// that runs its whole animation before it returns.

#include <QWidget>
#include <functional>

#include "core/TDXDIB.h"

struct BuildVariant;
class QFrame;
class QPushButton;
class TDXDraw;

enum class TCloseAction { caNone, caHide, caFree, caMinimize };

class TfrmVorlume : public QWidget {
    Q_OBJECT
public:
    // The window of the given build (the program passes ThisBuild()).
    explicit TfrmVorlume(const BuildVariant& build);
    ~TfrmVorlume() override;

    // Components, created from the stored description and owned by the window.
    TDXDraw* DXDraw1 = nullptr;
    TDXDIB DXDIB1;      // the working image, into which every effect draws
    TDXDIB Background;  // the stored picture, read only
    QFrame* Panel1 = nullptr;
    QPushButton* Distort2 = nullptr;
    QPushButton* Distort = nullptr;
    QPushButton* Rotate = nullptr;
    QPushButton* Fade3 = nullptr;
    QPushButton* Fade2 = nullptr;
    QPushButton* Fade1 = nullptr;
    QPushButton* Ink = nullptr;
    QPushButton* Reset = nullptr;
    QPushButton* Water = nullptr;
    QPushButton* Rain = nullptr;
    QPushButton* PlayWater = nullptr;

    // Event handlers.
    void Fade1Click(QObject* Sender);
    void Fade2Click(QObject* Sender);
    void Fade3Click(QObject* Sender);
    void RotateClick(QObject* Sender);
    void DistortClick(QObject* Sender);
    void FormCreate(QObject* Sender);
    void Distort2Click(QObject* Sender);
    void InkClick(QObject* Sender);
    void FormClose(QObject* Sender, TCloseAction& Action);
    void ResetClick(QObject* Sender);
    void WaterClick(QObject* Sender);
    void DXDraw1MouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                          int X, int Y);
    void DXDraw1MouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void RainClick(QObject* Sender);
    void PlayWaterClick(QObject* Sender);

    // Shows the image in the display area if the display can draw now.
    void PresentFrame(const TDIB& image);

    // The button with this component name ("Fade1", "Reset", ...), or null.
    QPushButton* ButtonNamed(const QString& name) const;

    // Told after every PresentFrame that returns, shown or not (for recording).
    std::function<void()> OnPresentFrameReturned;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const BuildVariant& build_;

    void CreateComponents();
    void LayOut();
    // The start handshake of every effect run.
    void StartEffectRun();
    // Presents the working image and processes messages; true when the run must stop.
    bool EndFrame();
    // Start of every water scene, and its frame loop around the scene's own drops.
    void StartWaterScene();
    template <typename Drops>
    void RunWaterScene(Drops&& dropsOfFrame);
};
