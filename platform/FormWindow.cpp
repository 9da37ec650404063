/*
 * Builds the on-screen controls around form_, the window logic held by value, and carries input
 * from Qt back into it. Construction connects the display area and creates one push button per
 * stored setting; the logic's names become Qt object names, by which the look-up functions later
 * find the buttons. Mouse input, button clicks and close requests are translated where needed and
 * passed to form_ through the application's RunHandler. Resizing only moves the two child areas.
 */
#include "platform/FormWindow.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <vector>

#include "app/BuildVariant.h"
#include "app/StoredForm.h"
#include "platform/TApplication.h"
#include "platform/TDXDraw.h"

namespace {

constexpr const char* IconResource = ":/vorlume/vorlume.ico";

TMouseButton MouseButtonOf(Qt::MouseButton button) {
    switch (button) {
        case Qt::RightButton:
            return TMouseButton::mbRight;
        case Qt::MiddleButton:
            return TMouseButton::mbMiddle;
        // Any further button, such as a back or forward one, counts as the left.
        default:
            return TMouseButton::mbLeft;
    }
}

// Combines the flags held: Shift with the left button gives ssShift | ssLeft.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    TShiftState shift = 0;
    const std::pair<bool, TShiftStateFlag> held[] = {
        {modifiers.testFlag(Qt::ShiftModifier), ssShift},
        {modifiers.testFlag(Qt::AltModifier), ssAlt},
        {modifiers.testFlag(Qt::ControlModifier), ssCtrl},
        {buttons.testFlag(Qt::LeftButton), ssLeft},
        {buttons.testFlag(Qt::RightButton), ssRight},
        {buttons.testFlag(Qt::MiddleButton), ssMiddle},
    };
    for (const auto& [isHeld, flag] : held) {
        if (isHeld) {
            shift |= flag;
        }
    }
    return shift;
}

}  // namespace

FormWindow::FormWindow(const BuildVariant& build, TApplication& application)
    : application_(application), form_(build, application) {
    CreateControls();
}

FormWindow::~FormWindow() {
    // Detaches while both sides still exist: form_ is destroyed after this body, and the display
    // widget, a child, only later in QWidget's destructor.
    form_.DXDraw1.Attach(nullptr);
}

void FormWindow::CreateControls() {
    setWindowTitle(QString::fromLatin1(StoredForm::Caption));
    setWindowIcon(QIcon(QString::fromLatin1(IconResource)));
    QFont font;
    font.setFamilies({StoredForm::FontFamilies[0], StoredForm::FontFamilies[1]});
    // Pixels, not points, so that the text keeps its proportion to the button rectangles, which
    // are set in pixels too.
    font.setPixelSize(StoredForm::FontPixelSize);
    font.setWeight(QFont::Normal);
    setFont(font);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);  // the button-face colour

    display_ = new TDXDraw(this);
    display_->setObjectName(QString::fromStdString(form_.DXDraw1.Name));
    form_.DXDraw1.Attach(display_);
    display_->OnMouseDown = [this](Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x,
                                   int y) {
        application_.RunHandler([&] {
            form_.DXDraw1MouseDown(&form_.DXDraw1, MouseButtonOf(button),
                                   ShiftStateOf(modifiers, button), x, y);
        });
    };
    display_->OnMouseMove = [this](Qt::KeyboardModifiers modifiers, int x, int y) {
        application_.RunHandler([&] {
            form_.DXDraw1MouseMove(&form_.DXDraw1,
                                   ShiftStateOf(modifiers, QGuiApplication::mouseButtons()), x, y);
        });
    };

    panel_ = new QFrame(this);
    panel_->setObjectName(QString::fromStdString(form_.Panel1.Name));
    panel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel_->setLineWidth(1);

    std::vector<std::pair<int, QPushButton*>> byTabOrder;
    for (const StoredForm::ButtonSetting& setting : StoredForm::Buttons()) {
        // A reference to a member of form_, not to a loop variable, so the click handler below can
        // keep it after the loop ends.
        TButton& handle = form_.*setting.member;
        auto* button = new QPushButton(QString::fromStdString(handle.Caption), panel_);
        button->setObjectName(QString::fromStdString(handle.Name));
        button->setGeometry(setting.left, setting.top, setting.width, setting.height);
        if (setting.bold) {
            QFont bold = font;
            bold.setBold(true);
            button->setFont(bold);
        }
        connect(button, &QPushButton::clicked, this,
                [this, &handle] { application_.RunHandler([&] { form_.Click(handle); }); });
        byTabOrder.emplace_back(setting.tabOrder, button);
    }
    std::ranges::sort(byTabOrder, {}, &std::pair<int, QPushButton*>::first);
    // Links each button to its successor: tab orders 2, 0, 1 sort to 0, 1, 2 and give the links
    // 0-1 and 1-2. With fewer than two buttons nothing is linked.
    for (std::size_t i = 1; i < byTabOrder.size(); ++i) {
        setTabOrder(byTabOrder[i - 1].second, byTabOrder[i].second);
    }

    resize(StoredForm::ClientWidth, StoredForm::ClientHeight);
    // Qt delays the resize event of a hidden window until it is shown, so the children are placed
    // here directly.
    LayOut();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Centred on the screen when first shown.
        move(screen->availableGeometry().center() - rect().center());
    }
}

QPushButton* FormWindow::ButtonFor(const TButton& button) const {
    return ButtonNamed(QString::fromStdString(button.Name));
}

QPushButton* FormWindow::ButtonNamed(const QString& name) const {
    // Null when no direct child of the panel has that name.
    return panel_->findChild<QPushButton*>(name, Qt::FindDirectChildrenOnly);
}

void FormWindow::LayOut() {
    // Panel1 keeps its height at the bottom; DXDraw1 takes the rest.
    const int displayHeight = std::max(0, height() - StoredForm::PanelHeight);
    display_->setGeometry(0, 0, width(), displayHeight);
    panel_->setGeometry(0, height() - StoredForm::PanelHeight, width(), StoredForm::PanelHeight);
}

void FormWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOut();
}

void FormWindow::closeEvent(QCloseEvent* event) {
    // The display has already shut down (it watches this window's events).
    application_.RunHandler([&] { form_.CloseRequested(); });
    // Ignoring the event keeps Qt from closing the window itself; the request goes to the logic
    // alone.
    event->ignore();
}
