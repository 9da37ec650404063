#pragma once
// --pixel-size when none is given: from the drawing area, so that the
// effects, whose drops and waves keep their size in pixels, look as lively on
// a full-HD or 4K screen as in a small window. No Qt, no X.

// The largest N up to 8 with the effects' picture (the area's sides divided
// by N, rounded up) at least 640 on its longer side and 360 on its shorter:
// 1 up to about 1280 x 720, 3 on 1920 x 1080, 6 on 3840 x 2160.
int DefaultPixelSize(int width, int height);
