#pragma once
// What every application that shows the main window asks of Qt before its
// QApplication is made: the program, the recorder and the window tests alike.

// The display area gets an X window of its own; the panel beside it must not
// get one too (it stays in the main window's backing store).
void PrepareWindowApplication();
