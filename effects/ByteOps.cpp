#include "effects/ByteOps.h"

#include <cstddef>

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

}  // namespace

void FillImage(TDIB& image, uint8_t value) {
    RequireImageNotEmpty(image, TargetRole);
    uint8_t* target = BlockStart(image);
    for (std::size_t count = image.Size(); count != 0; --count) *target++ = value;
}

void LowerToLevel(const TDIB& source, TDIB& target, uint8_t level) {
    RequireSameGeometry(source, SourceRole, target, TargetRole);
    const uint8_t* from = BlockStart(source);
    uint8_t* to = BlockStart(target);
    for (std::size_t count = source.Size(); count != 0; --count) {
        const uint8_t v = *from++;
        *to++ = v < level ? v : level;
    }
}

void RaiseToLevel(const TDIB& source, TDIB& target, uint8_t level) {
    RequireSameGeometry(source, SourceRole, target, TargetRole);
    const uint8_t* from = BlockStart(source);
    uint8_t* to = BlockStart(target);
    for (std::size_t count = source.Size(); count != 0; --count) {
        const uint8_t v = *from++;
        *to++ = v > level ? v : level;
    }
}
