#pragma once
// Hands control back to the browser, so that the page stays responsive while
// C++ runs: the program's stack is kept by Asyncify until the browser calls
// back.

// Until the browser has shown the next frame (the display's pace).
void AwaitAnimationFrame();
// Until the browser has handled what waits; only once some milliseconds of
// work have passed since the last yield, so that a long play is not slowed.
void YieldNowAndThen();
