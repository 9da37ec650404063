#pragma once
// The size of the picture the program carries: the display area's starting
// size, the fades' working image, the water's extent and the mouse's area.

inline constexpr int PictureWidth = 276;
inline constexpr int PictureHeight = 185;
