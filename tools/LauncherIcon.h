#pragma once
// The launcher's icon at any size, drawn from the stored 32 x 32 icon's
// design with smooth colours instead of its 16: a scalable SVG, and RGBA
// pixels for the fixed sizes. No Qt.

#include <cstdint>
#include <string>
#include <vector>

namespace LauncherIcon {

// An SVG of 32 x 32 user units, one circle filled with a radial gradient.
std::string Svg();

// side x side pixels, rows top to bottom, 4 bytes each (R, G, B, A; not
// premultiplied), each pixel the mean of 4 x 4 samples.
std::vector<uint8_t> Rgba(int side);

}  // namespace LauncherIcon
