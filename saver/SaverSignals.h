#pragma once
// SIGTERM and SIGINT, which end the saver: XScreenSaver sends the first when
// its time is up. The handler only notes it; a sleep it interrupts ends early.

void CatchEndingSignals();
bool EndingSignalArrived();
