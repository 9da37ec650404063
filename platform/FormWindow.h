#pragma once
// The main window on screen: a Qt widget over the window's logic. It shows the
// display area and a button for each of the logic's buttons, lays them out,
// and turns Qt's events into calls of the logic's handlers, each inside the
// application's error boundary.

#include <QWidget>

#include "app/TfrmVorlume.h"

class QFrame;
class QPushButton;
class TApplication;
class TDXDraw;

class FormWindow : public QWidget {
    Q_OBJECT
public:
    // Makes the logic's window of the given build and shows it through Qt.
    FormWindow(const BuildVariant& build, TApplication& application);
    ~FormWindow() override;

    TfrmVorlume& Form() { return form_; }
    const TfrmVorlume& Form() const { return form_; }
    // The real display area and the Qt button shown for a logic button.
    TDXDraw* Display() const { return display_; }
    QFrame* Panel() const { return panel_; }
    QPushButton* ButtonFor(const TButton& button) const;
    QPushButton* ButtonNamed(const QString& name) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateControls();
    void LayOut();

    TApplication& application_;
    TfrmVorlume form_;
    TDXDraw* display_ = nullptr;
    QFrame* panel_ = nullptr;
};
