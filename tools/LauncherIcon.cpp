/*
 * Draws a round, rippled water icon in two forms from one colour function that depends only on the
 * distance from the centre. Svg samples that function along a radius and writes the samples as
 * gradient stops, while Rgba evaluates it at points inside each pixel and averages them. Both work
 * in the same space of 32 x 32 units, so a change to Colour alters both alike.
 */
#include "tools/LauncherIcon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "tools/StoredImages.h"

namespace LauncherIcon {
namespace {

using StoredImages::IconDropRadius;
using StoredImages::IconPoolRadius;
using StoredImages::IconRimRadius;

constexpr double Centre = 16.0;  // the stored icon's 15.5 is a pixel's centre

// The water's colour at r units from the drop: the stored icon's ramp from
// deep blue to pale cyan, continuous, white where its index is white.
std::array<double, 3> Colour(double r) {
    // The ripple's brightness is limited to 0 to 1 first; the two tests below then override it,
    // white inside the drop and the darkest blue from the rim outwards.
    double level = std::clamp(StoredImages::IconRippleBrightness(r), 0.0, 1.0);
    if (r < IconDropRadius) {
        level = 1.0;
    }
    if (r >= IconRimRadius) {
        level = 0.0;
    }
    if (level >= 0.97) {
        return {255, 255, 255};
    }
    // Here t stays below 0.97 * 13 = 12.61. Level 0 gives (8, 24, 96). Blue would pass 255 from
    // about t = 12.23, hence the limit on it; red and green stay below 255 without one.
    const double t = level * 13.0;
    return {8 + t * 12, 24 + t * 16, std::min(255.0, 96 + t * 13)};
}

}  // namespace

std::string Svg() {
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
        "viewBox=\"0 0 32 32\">\n"
        "  <title>Vorlume</title>\n"
        "  <defs>\n"
        "    <radialGradient id=\"water\" gradientUnits=\"userSpaceOnUse\" cx=\"16\" cy=\"16\" "
        "r=\"15.3\">\n";
    // A stop every twentieth of a unit, and one each side of the drop's and
    // the rim's edges so that they stay sharp.
    std::vector<double> radii;
    for (int i = 0; i * 0.05 <= IconPoolRadius; ++i) {
        radii.push_back(i * 0.05);
    }
    for (const double edge : {IconDropRadius, IconRimRadius}) {
        radii.push_back(edge - 0.001);
        // Colour compares with < and >=, so the edge itself already has the outer colour and the
        // stop 0.001 before it still has the inner one.
        radii.push_back(edge);
    }
    radii.push_back(IconPoolRadius);
    // The edge stops were appended after the regular ones, and SVG needs its offsets in rising
    // order.
    std::ranges::sort(radii);
    for (const double r : radii) {
        const std::array<double, 3> colour = Colour(r);
        char stop[128];
        // Offsets are fractions of IconPoolRadius, so the gradient's r of 15.3 has to match it.
        // Five decimals keep the paired edge stops apart: 0.001 / 15.3 is about 0.00007.
        std::snprintf(
            stop, sizeof stop, "      <stop offset=\"%.5f\" stop-color=\"#%02x%02x%02x\"/>\n",
            r / IconPoolRadius, static_cast<int>(std::lround(colour[0])),
            static_cast<int>(std::lround(colour[1])), static_cast<int>(std::lround(colour[2])));
        svg += stop;
    }
    svg +=
        "    </radialGradient>\n"
        "  </defs>\n"
        "  <circle cx=\"16\" cy=\"16\" r=\"15.3\" fill=\"url(#water)\"/>\n"
        "</svg>\n";
    return svg;
}

std::vector<uint8_t> Rgba(int side) {
    constexpr int Samples = 4;
    std::vector<uint8_t> pixels(static_cast<std::size_t>(side) * side * 4);
    const double unitsPerPixel = 32.0 / side;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            std::array<double, 3> sum{};
            int inside = 0;
            for (int j = 0; j < Samples; ++j) {
                for (int i = 0; i < Samples; ++i) {
                    // Samples lie at 0.125, 0.375, 0.625 and 0.875 of a pixel, taken to icon units
                    // and measured from the centre. At side 32 the first is 0.125 - 16 = -15.875.
                    const double dx = (x + (i + 0.5) / Samples) * unitsPerPixel - Centre;
                    const double dy = (y + (j + 0.5) / Samples) * unitsPerPixel - Centre;
                    const double r = std::sqrt(dx * dx + dy * dy);
                    // A sample outside the pool adds no colour, and lowers the pixel's alpha by
                    // not being counted.
                    if (r >= IconPoolRadius) {
                        continue;
                    }
                    const std::array<double, 3> colour = Colour(r);
                    for (int c = 0; c < 3; ++c) {
                        sum[c] += colour[c];
                    }
                    ++inside;
                }
            }
            uint8_t* pixel = &pixels[(static_cast<std::size_t>(y) * side + x) * 4];
            // A pixel with no sample inside keeps its initial zeros, fully transparent, and the
            // division by zero is avoided.
            for (int c = 0; c < 3 && inside > 0; ++c) {
                // The divisor is the samples inside, not all 16, because the colour is not
                // premultiplied; otherwise the rim would darken as well as fade.
                pixel[c] = static_cast<uint8_t>(std::lround(sum[c] / inside));
            }
            // Alpha is the share of samples inside: 8 of 16 gives 127.5, rounded to 128.
            pixel[3] = static_cast<uint8_t>(std::lround(255.0 * inside / (Samples * Samples)));
        }
    }
    return pixels;
}

}  // namespace LauncherIcon
