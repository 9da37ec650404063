#pragma once
// Set by the window's close and by the start of every effect run (which clears
// it again); effects test it after each frame's message processing.
extern bool StopRequested;
