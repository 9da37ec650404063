#pragma once
// Runs the program on Qt: the application, the main window of the given
// build shown on screen, and the message loop until the window is closed.

struct BuildVariant;

// programName: the name the program was started by (argv[0]). Returns the
// exit status.
int RunWindow(char* programName, const BuildVariant& build);
