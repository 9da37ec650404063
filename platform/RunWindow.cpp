#include "platform/RunWindow.h"

#include <QApplication>

#include "platform/FormWindow.h"
#include "platform/LargeStack.h"
#include "platform/TApplication.h"
#include "platform/WindowApplication.h"

int RunWindow(char* programName, const BuildVariant& build) {
    return RunWithLargeStack([programName, &build] {
        // Qt is given only the program's name.
        int qtArgc = 1;
        char* qtArgv[] = {programName, nullptr};
        PrepareWindowApplication();
        QApplication qtApplication(qtArgc, qtArgv);
        TApplication application;
        FormWindow frmVorlume(build, application);
        application.SetMainForm(&frmVorlume);
        frmVorlume.show();
        return application.Run();
    });
}
