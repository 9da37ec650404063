#include "app/TfrmVorlume.h"

#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "app/BuildVariant.h"
#include "app/BuildTables.h"
#include "app/StopRequested.h"
#include "app/StoredForm.h"
#include "core/DibReader.h"
#include "platform/TApplication.h"
#include "platform/TDXDraw.h"

namespace {

void LoadStoredPicture(const char* resource, TDIB& target) {
    QFile file(QString::fromLatin1(resource));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("The stored picture is missing");
    const QByteArray data = file.readAll();
    LoadPackedDib(reinterpret_cast<const uint8_t*>(data.constData()),
                  static_cast<std::size_t>(data.size()), target);
}

}  // namespace

TfrmVorlume::TfrmVorlume(const BuildVariant& build) : build_(build) {
    CreateComponents();
    FormCreate(this);
}

TfrmVorlume::~TfrmVorlume() = default;

void TfrmVorlume::CreateComponents() {
    setWindowTitle(QString::fromLatin1(StoredForm::Caption));
    setWindowIcon(QIcon(QString::fromLatin1(StoredForm::IconResource)));
    QFont font;
    font.setFamilies({StoredForm::FontFamilies[0], StoredForm::FontFamilies[1]});
    font.setPixelSize(StoredForm::FontPixelSize);
    font.setWeight(QFont::Normal);
    setFont(font);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);  // the button-face colour

    DXDraw1 = new TDXDraw(this);
    DXDraw1->setObjectName(QStringLiteral("DXDraw1"));
    DXDraw1->OnMouseDown = [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                                  int y) {
        Application->RunHandler([&] { DXDraw1MouseDown(DXDraw1, button, shift, x, y); });
    };
    DXDraw1->OnMouseMove = [this](Qt::KeyboardModifiers shift, int x, int y) {
        Application->RunHandler([&] { DXDraw1MouseMove(DXDraw1, shift, x, y); });
    };

    LoadStoredPicture(build_.pictureResource, Background.DIB);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);

    std::vector<const StoredForm::ButtonSetting*> byTabOrder;
    for (const StoredForm::ButtonSetting& setting : StoredForm::Buttons()) {
        const char* caption =
            setting.caption != nullptr ? setting.caption : build_.playWaterCaption;
        auto* button = new QPushButton(QString::fromLatin1(caption), Panel1);
        button->setObjectName(QString::fromLatin1(setting.name));
        button->setGeometry(setting.left, setting.top, setting.width, setting.height);
        if (setting.bold) {
            QFont bold = font;
            bold.setBold(true);
            button->setFont(bold);
        }
        connect(button, &QPushButton::clicked, this, [this, button, handler = setting.onClick] {
            Application->RunHandler([&] { (this->*handler)(button); });
        });
        this->*setting.member = button;
        byTabOrder.push_back(&setting);
    }
    std::ranges::sort(byTabOrder, {}, &StoredForm::ButtonSetting::tabOrder);
    for (std::size_t i = 1; i < byTabOrder.size(); ++i) {
        setTabOrder(this->*byTabOrder[i - 1]->member, this->*byTabOrder[i]->member);
    }

    resize(StoredForm::ClientWidth, StoredForm::ClientHeight);
    LayOut();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Centred on the screen when first shown.
        move(screen->availableGeometry().center() - rect().center());
    }
}

void TfrmVorlume::LayOut() {
    // Panel1 keeps its height at the bottom; DXDraw1 takes the rest.
    const int displayHeight = std::max(0, height() - StoredForm::PanelHeight);
    DXDraw1->setGeometry(0, 0, width(), displayHeight);
    Panel1->setGeometry(0, height() - StoredForm::PanelHeight, width(), StoredForm::PanelHeight);
}

void TfrmVorlume::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOut();
}

QPushButton* TfrmVorlume::ButtonNamed(const QString& name) const {
    for (const StoredForm::ButtonSetting& setting : StoredForm::Buttons()) {
        if (name == QLatin1String(setting.name)) return this->*setting.member;
    }
    return nullptr;
}

void TfrmVorlume::FormCreate(QObject*) {
    BuildTables();
}

void TfrmVorlume::FormClose(QObject*, TCloseAction&) {
    StopRequested = true;
}

void TfrmVorlume::closeEvent(QCloseEvent* event) {
    // The display has already shut down (it watches this window's events).
    TCloseAction action = TCloseAction::caFree;
    Application->RunHandler([&] { FormClose(this, action); });
    // The main window's close ends the application once control is back in
    // the main loop; the window itself stays until then.
    if (action != TCloseAction::caNone) Application->Terminate();
    event->ignore();
}
