#include "effects/ByteOps.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "effects/ImageChecks.h"

namespace {

constexpr const char* SourceRole = "picture";
constexpr const char* TargetRole = "working image";

// The whole block starts at the bottom row: one row-address lookup per image.
const uint8_t* BlockStart(const TDIB& image) {
    return image.ScanLine(image.Height() - 1);
}
uint8_t* BlockStart(TDIB& image) {
    return image.ScanLine(image.Height() - 1);
}

// 32 bytes at a time through GCC's vector type: one vpminub or vpmaxub with
// AVX2, two of them with SSE2. A plain byte loop is not vectorised at -O2,
// which will not add the run-time overlap check it would need (the source
// may be the target itself, so the images cannot be declared apart).
using Bytes = uint8_t __attribute__((vector_size(32), aligned(1), may_alias));

__attribute__((target_clones("avx2", "default"))) void LowerBytes(const uint8_t* from, uint8_t* to,
                                                                  std::size_t count,
                                                                  uint8_t level) {
    const Bytes levels = Bytes{} + level;
    std::size_t k = 0;
    for (; k + sizeof(Bytes) <= count; k += sizeof(Bytes)) {
        const Bytes v = *reinterpret_cast<const Bytes*>(from + k);
        *reinterpret_cast<Bytes*>(to + k) = v < levels ? v : levels;
    }
    for (; k < count; ++k) to[k] = std::min(from[k], level);
}

__attribute__((target_clones("avx2", "default"))) void RaiseBytes(const uint8_t* from, uint8_t* to,
                                                                  std::size_t count,
                                                                  uint8_t level) {
    const Bytes levels = Bytes{} + level;
    std::size_t k = 0;
    for (; k + sizeof(Bytes) <= count; k += sizeof(Bytes)) {
        const Bytes v = *reinterpret_cast<const Bytes*>(from + k);
        *reinterpret_cast<Bytes*>(to + k) = v > levels ? v : levels;
    }
    for (; k < count; ++k) to[k] = std::max(from[k], level);
}

}  // namespace

void FillImage(TDIB& image, uint8_t value) {
    RequireImageNotEmpty(image, TargetRole);
    std::memset(BlockStart(image), value, image.Size());
}

void LowerToLevel(const TDIB& source, TDIB& target, uint8_t level) {
    RequireSameGeometry(source, SourceRole, target, TargetRole);
    LowerBytes(BlockStart(source), BlockStart(target), source.Size(), level);
}

void RaiseToLevel(const TDIB& source, TDIB& target, uint8_t level) {
    RequireSameGeometry(source, SourceRole, target, TargetRole);
    RaiseBytes(BlockStart(source), BlockStart(target), source.Size(), level);
}
