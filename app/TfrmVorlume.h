#pragma once
// The main window's logic: the display area above a panel of buttons,
// the two image holders, and one handler per bound event. Every effect is a
// handler that runs its whole animation before it returns. No toolkit: the
// platform shows the window and turns its events into calls of the handlers.

#include <functional>
#include <string_view>

#include "app/ApplicationPort.h"
#include "app/Controls.h"
#include "app/DisplayArea.h"
#include "core/ColourPlanes.h"
#include "core/FrameChanges.h"
#include "core/TDXDIB.h"

struct BuildVariant;

class TfrmVorlume : public TObject {
public:
    // The window of the given build (the program passes ThisBuild()), in an
    // application that processes its messages. Creates the components, reads
    // the stored picture and runs FormCreate.
    TfrmVorlume(const BuildVariant& build, ApplicationPort& application);
    ~TfrmVorlume() override;

    // Components, created from the stored description and owned by the window.
    DisplayArea DXDraw1;
    TDXDIB DXDIB1;      // the working image, into which every effect draws
    TDXDIB Background;  // the stored picture, read only
    TPanel Panel1;
    TButton Distort2;
    TButton Distort;
    TButton Rotate;
    TButton Fade3;
    TButton Fade2;
    TButton Fade1;
    TButton Ink;
    TButton Reset;
    TButton Water;
    TButton Rain;
    TButton PlayWater;

    // A colour picture in place of the stored one, for the programs that show
    // people's own pictures (the window itself stays grey): while it is set,
    // every effect plays on its three planes in WorkingPlanes, by the grey
    // rules applied to each plane. Set it with SetPicture.
    ColourPlanes BackgroundPlanes;
    ColourPlanes WorkingPlanes;
    bool PlaysInColour() const { return !BackgroundPlanes.Empty(); }

    // The picture the effects play on in place of the stored one, of any
    // size, set before any input: 8-bit grey (in Background, its palette
    // kept) or colour (in BackgroundPlanes). The effects play at its size,
    // the rain, the walls and the pointer's area follow it, and the height
    // field becomes one cell larger each way. Sides from 1 to 32767, as the
    // scenes' coordinates are 16-bit. The display area keeps the size the
    // platform gives it.
    void SetPicture(const TDIB& grey);
    void SetPicture(const ColourPlanes& colour);
    // The size of the picture the effects play on.
    int PlayedWidth() const;
    int PlayedHeight() const;

    // Event handlers.
    void Fade1Click(TObject* Sender);
    void Fade2Click(TObject* Sender);
    void Fade3Click(TObject* Sender);
    void RotateClick(TObject* Sender);
    void DistortClick(TObject* Sender);
    void FormCreate(TObject* Sender);
    void Distort2Click(TObject* Sender);
    void InkClick(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void ResetClick(TObject* Sender);
    void WaterClick(TObject* Sender);
    void DXDraw1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void DXDraw1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void RainClick(TObject* Sender);
    void PlayWaterClick(TObject* Sender);

    // Shows the image in the display area if the display can draw now;
    // with what its drawing knows it changed (DisplayPort::PutImage).
    void PresentFrame(const TDIB& image, const FrameChanges& changes = FrameChanges::Unknown());
    void PresentFrame(const ColourPlanes& image,
                      const FrameChanges& changes = FrameChanges::Unknown());

    // The user's close request, once the display has shut down: FormClose,
    // then the application ends unless the handler kept the window.
    void CloseRequested();

    // The button with this component name ("Fade1", "Reset", ...), or null.
    TButton* ButtonNamed(std::string_view name);
    // Runs the button's click handler with the button as its sender.
    void Click(TButton& button);

    const BuildVariant& Build() const { return build_; }

    // Told after every PresentFrame that returns, shown or not (for recording).
    std::function<void()> OnPresentFrameReturned;
    // A water scene runs, perhaps with another effect inside it: the run then
    // ends only when a close stops it.
    bool WaterSceneRunning() const { return waterScenes_ > 0; }

private:
    const BuildVariant& build_;
    ApplicationPort& application_;
    int waterScenes_ = 0;  // water scenes running, nested ones too

    void CreateComponents();
    // The start handshake of every effect run.
    void StartEffectRun();
    // Presents the working image, with what its drawing knows it changed,
    // and processes messages; true when the run must stop.
    bool EndFrame(const FrameChanges& changes = FrameChanges::Unknown());
    // Calls run(working image, picture): the grey holders' images, or the
    // planes when the window plays in colour. One body serves both.
    template <typename Run>
    void WithImages(Run&& run);
    // Start of every water scene, and its frame loop around the scene's own drops.
    void StartWaterScene();
    template <typename Drops>
    void RunWaterScene(Drops&& dropsOfFrame);
};
