#include "platform/RunWindow.h"

#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "platform/DisplayCheck.h"
#include "platform/FormWindow.h"
#include "platform/LargeStack.h"
#include "platform/TApplication.h"
#include "platform/WindowApplication.h"

int RunWindow(char* programName, const BuildVariant& build) {
    return RunWithLargeStack([programName, &build] {
        // Made on the thread that makes the QApplication: the check's first
        // Qt object makes its thread Qt's main thread.
        std::optional<DisplayCheck> display(std::in_place);
        if (!display->Missing().empty()) {
            std::fprintf(stderr, "%s: %s\n", std::filesystem::path(programName).filename().c_str(),
                         display->Missing().c_str());
            return ExitNoDisplay;
        }
        // Qt is given only the program's name.
        int qtArgc = 1;
        char* qtArgv[] = {programName, nullptr};
        PrepareWindowApplication();
        QApplication qtApplication(qtArgc, qtArgv);
        display.reset();  // Qt has its own connection now
        TApplication application;
        FormWindow frmVorlume(build, application);
        application.SetMainForm(&frmVorlume);
        frmVorlume.show();
        return application.Run();
    });
}
