#pragma once
// Runs the program on Qt: the application, the main window of the given
// build shown on screen, and the message loop until the window is closed.

struct BuildVariant;

// Where Qt finds no display, the window is not attempted: one line on
// standard error and this status.
inline constexpr int ExitNoDisplay = 1;

// programName: the name the program was started by (argv[0]). Returns the
// exit status.
int RunWindow(char* programName, const BuildVariant& build);
