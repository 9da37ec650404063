#pragma once
// Everything that differs between the two builds of Vorlume lives here.
// VORLUME_BUILD is set by the build system: 1 for the first build, 2 for the second.

#include <cstdint>

#ifndef VORLUME_BUILD
#error "VORLUME_BUILD must be defined as 1 or 2"
#endif

namespace BuildVariant {

inline constexpr int Number = VORLUME_BUILD;

#if VORLUME_BUILD == 1
inline constexpr const char* PlayWaterCaption = "sailer && bouncer";
// Water step over 12 neighbours (divisor 6) instead of 4 (divisor 2).
inline constexpr bool TwelveNeighbourRipples = true;
inline constexpr int32_t MouseMoveDropRadius = 8;
#elif VORLUME_BUILD == 2
inline constexpr const char* PlayWaterCaption = "play with water";
inline constexpr bool TwelveNeighbourRipples = false;
inline constexpr int32_t MouseMoveDropRadius = 4;
#else
#error "VORLUME_BUILD must be 1 or 2"
#endif

// The stored picture differs only in its header's image-size field; each build
// embeds its own copy (see app/resources).

}  // namespace BuildVariant
