#include "app/TfrmVorlume.h"

#include "app/BuildTables.h"
#include "app/BuildVariant.h"
#include "app/StopRequested.h"
#include "app/StoredForm.h"
#include "core/DibReader.h"
#include "water/HeightField.h"

TfrmVorlume::TfrmVorlume(const BuildVariant& build, ApplicationPort& application)
    : build_(build), application_(application) {
    CreateComponents();
    FormCreate(this);
}

TfrmVorlume::~TfrmVorlume() = default;

void TfrmVorlume::CreateComponents() {
    DXDraw1.Name = "DXDraw1";
    LoadPackedDib(build_.picture, sizeof build_.picture, Background.DIB);
    // A window made after another played a picture of its own starts on its
    // stored picture's field again.
    HeightField.FitPicture(Background.DIB.Width(), Background.DIB.Height());
    Panel1.Name = "Panel1";
    for (const StoredForm::ButtonSetting& setting : StoredForm::Buttons()) {
        TButton& button = this->*setting.member;
        button.Name = setting.name;
        button.Caption = setting.caption != nullptr ? setting.caption : build_.playWaterCaption;
    }
}

void TfrmVorlume::SetPicture(const TDIB& grey) {
    BackgroundPlanes = {};
    Background.DIB.Assign(grey);
    HeightField.FitPicture(PlayedWidth(), PlayedHeight());
}

void TfrmVorlume::SetPicture(const ColourPlanes& colour) {
    BackgroundPlanes = colour;
    HeightField.FitPicture(PlayedWidth(), PlayedHeight());
}

int TfrmVorlume::PlayedWidth() const {
    return PlaysInColour() ? BackgroundPlanes.Width() : Background.DIB.Width();
}

int TfrmVorlume::PlayedHeight() const {
    return PlaysInColour() ? BackgroundPlanes.Height() : Background.DIB.Height();
}

TButton* TfrmVorlume::ButtonNamed(std::string_view name) {
    for (const StoredForm::ButtonSetting& setting : StoredForm::Buttons()) {
        if (name == setting.name) {
            return &(this->*setting.member);
        }
    }
    return nullptr;
}

void TfrmVorlume::Click(TButton& button) {
    for (const StoredForm::ButtonSetting& setting : StoredForm::Buttons()) {
        if (&(this->*setting.member) == &button) {
            (this->*setting.onClick)(&button);
            return;
        }
    }
}

// NOLINTNEXTLINE(readability-convert-member-functions-to-static): a bound handler
void TfrmVorlume::FormCreate(TObject* /*Sender*/) {
    BuildTables();
}

// NOLINTNEXTLINE(readability-convert-member-functions-to-static): a bound handler
void TfrmVorlume::FormClose(TObject* /*Sender*/, TCloseAction& /*Action*/) {
    StopRequested = true;
}

void TfrmVorlume::CloseRequested() {
    TCloseAction action = TCloseAction::caFree;
    FormClose(this, action);
    // The main window's close ends the application once control is back in
    // the main loop; the window itself stays until then.
    if (action != TCloseAction::caNone) {
        application_.Terminate();
    }
}
