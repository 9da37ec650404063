#pragma once
// Waits for the start of the display's next vertical blank. X servers such as
// Xvfb give no usable vblank signal, so the wait is a clock that sleeps until
// the next multiple of the screen's refresh period.

class QScreen;

// Switched off by tools and tests that want frames as fast as they compute.
void SetVBlankPacing(bool enabled);
bool VBlankPacing();

// Refresh rate in Hz used for pacing; rates outside 20..500 Hz count as 60.
double PacingRefreshRate(const QScreen* screen);

void WaitForVBlank(const QScreen* screen);
