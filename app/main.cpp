// Vorlume: real-time picture effects computed on the CPU. The program reads no
// command line; Qt is given only the program's name.

#include <QApplication>

#include "app/BuildVariant.h"
#include "platform/FormWindow.h"
#include "platform/LargeStack.h"
#include "platform/TApplication.h"

int main(int /*argc*/, char** argv) {
    return RunWithLargeStack([argv] {
        int qtArgc = 1;
        QApplication qtApplication(qtArgc, argv);
        TApplication application;
        FormWindow frmVorlume(ThisBuild(), application);
        application.SetMainForm(&frmVorlume);
        frmVorlume.show();
        return application.Run();
    });
}
