// Vorlume: real-time picture effects computed on the CPU. The program reads no
// command line.

#include "app/BuildVariant.h"
#include "platform/RunWindow.h"

int main(int /*argc*/, char** argv) {
    return RunWindow(argv[0], ThisBuild());
}
