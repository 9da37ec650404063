#include "water/RenderWater.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "core/PlaneChecks.h"
#include "water/HeightField.h"
#include "water/RenderWaterAvx2.h"
#include "water/RenderWaterWasm.h"

// Looking straight down through the water at the picture beneath, the ray
// meets a surface tilted by the angle alpha whose tangent is the slope y. The
// ray bends toward the normal pointing into the water, to the angle beta from
// it with sin beta = sin alpha / 4 (the water's refractive index is taken as
// 4), and that normal leans toward where the surface rises: so the picture is
// seen from further along an axis where the surface rises along it and from
// further back where it falls. The table holds the magnitude of the shift,
// the sign of the slope gives its direction (PrepareRefraction joins the two),
// and each axis is shifted by its own slope alone.
//
// BuildTables (core/LookupTables.cpp) takes the slope y as a quarter of the
// height difference s between neighbouring cells, truncated toward zero, and
// the shift as y tan beta, truncated: since sin(arctan y) = y / sqrt(1 + y^2),
// that is y^2 / sqrt(16 + 15 y^2) - about y^2 / 4 for the gentlest slopes and
// y / sqrt(15) for steep ones, and exactly 1 at s = 16. In whole pixels it is
// |s| / 16 up to |s| = 139, beyond that now and then one more, and 16 from
// |s| = 248 on.

namespace {

inline int Shift(const Refraction& refraction, int16_t slope) {
    return ShiftOfSlope(refraction, slope);
}

// Page NextPage, copied into locals so that the pixel writes, which may alias
// anything, do not make the loops read the field's size again.
struct Surface {
    HeightFieldPages::Page<const int16_t> page;
    int columns;

    static Surface Shown() { return {std::as_const(HeightField)[NextPage], HeightField.Columns()}; }
};

inline RefractedPosition Refracted(const Refraction& refraction, Surface surface, int x, int y) {
    // Beyond the last column and row the surface counts as still, as the
    // outermost ring is.
    const int16_t here = surface.page[x][y];
    const int16_t right = x + 1 < surface.columns ? surface.page[x + 1][y] : int16_t{0};
    const int16_t below = y + 1 < surface.page.rows ? surface.page[x][y + 1] : int16_t{0};
    return {x + Shift(refraction, Wrap16(right - here)),
            y + Shift(refraction, Wrap16(below - here))};
}

// The pixels [left, right) x [top, bottom), by the rule.
void RenderRectPlain(const TDIB& picture, TDIB& target, const Refraction& refraction,
                     const PixelRect& rect) {
    const Surface surface = Surface::Shown();
    for (int y = rect.top; y < rect.bottom; ++y) {
        uint8_t* out = target.ScanLine(y);
        for (int x = rect.left; x < rect.right; ++x) {
            const RefractedPosition at = Refracted(refraction, surface, x, y);
            out[x] = picture.Pixel(at.u, at.v);  // 0 outside the picture
        }
    }
}

// The colour rule: one position per pixel, read from each plane as the grey
// rule reads it.
void RenderRectPlain(const ColourPlanes& picture, ColourPlanes& target,
                     const Refraction& refraction, const PixelRect& rect) {
    const Surface surface = Surface::Shown();
    for (int y = rect.top; y < rect.bottom; ++y) {
        std::array<uint8_t*, ChannelCount> out{};
        for (std::size_t c = 0; c < ChannelCount; ++c) {
            out[c] = target.planes[c].ScanLine(y);
        }
        for (int x = rect.left; x < rect.right; ++x) {
            const RefractedPosition at = Refracted(refraction, surface, x, y);
            for (std::size_t c = 0; c < ChannelCount; ++c) {
                out[c][x] = picture.planes[c].Pixel(at.u, at.v);
            }
        }
    }
}

template <typename Image>
void RenderWaterPlain(const Image& picture, Image& target, const Refraction& refraction) {
    RenderRectPlain(picture, target, refraction, DrawnArea(target.Width(), target.Height()));
}

}  // namespace

PixelRect DrawnArea(int targetWidth, int targetHeight) {
    return {0, 0, std::min(targetWidth, HeightField.Columns()),
            std::min(targetHeight, HeightField.Rows())};
}

void RenderWaterRect(const TDIB& picture, TDIB& target, const Refraction& refraction,
                     const PixelRect& rect) {
    RenderRectPlain(picture, target, refraction, rect);
}

void RenderWaterRect(const ColourPlanes& picture, ColourPlanes& target,
                     const Refraction& refraction, const PixelRect& rect) {
    RenderRectPlain(picture, target, refraction, rect);
}

RefractedPosition RefractedSource(const Refraction& refraction, int x, int y) {
    return Refracted(refraction, Surface::Shown(), x, y);
}

uint8_t RefractedPixel(const TDIB& picture, const Refraction& refraction, int x, int y) {
    const RefractedPosition at = RefractedSource(refraction, x, y);
    return picture.Pixel(at.u, at.v);
}

void RenderWater(const TDIB& picture, TDIB& target) {
    RenderWater(picture, target, WaterRefraction, BestCodeForm());
}

void RenderWater(const TDIB& picture, TDIB& target, const Refraction& refraction,
                 [[maybe_unused]] CodeForm form) {
#if defined(__x86_64__)
    // The vector form looks the shifts up by quarters of the slope; a table of
    // another shape, which only a test makes, is drawn by the rule.
    if (form == CodeForm::Avx2 && refraction.byQuarters &&
        RenderWaterAvx2(picture, target, refraction)) {
        return;
    }
#endif
#if defined(__wasm_simd128__)
    if (form == CodeForm::WasmSimd && refraction.byQuarters &&
        RenderWaterWasm(picture, target, refraction)) {
        return;
    }
#endif
    RenderWaterPlain(picture, target, refraction);
}

void RenderWater(const ColourPlanes& picture, ColourPlanes& target) {
    RenderWater(picture, target, WaterRefraction, BestCodeForm());
}

void RenderWater(const ColourPlanes& picture, ColourPlanes& target, const Refraction& refraction,
                 [[maybe_unused]] CodeForm form) {
    RequireLikePlanes(picture, "picture");
    RequireLikePlanes(target, "working image");
#if defined(__x86_64__)
    if (form == CodeForm::Avx2 && refraction.byQuarters &&
        RenderWaterAvx2(picture, target, refraction)) {
        return;
    }
#endif
#if defined(__wasm_simd128__)
    if (form == CodeForm::WasmSimd && refraction.byQuarters &&
        RenderWaterWasm(picture, target, refraction)) {
        return;
    }
#endif
    RenderWaterPlain(picture, target, refraction);
}
