// Vorlume: real-time picture effects computed on the CPU. The program reads no
// command line; Qt is given only the program's name.

#include <QApplication>

#include "app/BuildVariant.h"
#include "app/TfrmVorlume.h"
#include "platform/LargeStack.h"
#include "platform/TApplication.h"

int main(int, char** argv) {
    return RunWithLargeStack([argv] {
        int qtArgc = 1;
        // The display area's own X window must not give the panel one too.
        QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
        QApplication qtApplication(qtArgc, argv);
        TApplication application;
        TfrmVorlume frmVorlume(ThisBuild());
        application.SetMainForm(&frmVorlume);
        frmVorlume.show();
        return application.Run();
    });
}
