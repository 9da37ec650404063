#include "water/SceneDrops.h"

#include "core/RandomBelow.h"
#include "water/HeightField.h"

using namespace SceneDrops;

void StampRainDrop() {
    // x is drawn before y.
    const auto x = static_cast<int16_t>(RainLeft + static_cast<int32_t>(RandomBelow(RainColumns)));
    const auto y = static_cast<int16_t>(RainTop + static_cast<int32_t>(RandomBelow(RainRows)));
    StampDrop(x, y, RainRadius, RainStrength);
}
