/*
 * Each check returns quietly or throws an EDIBError worded with the caller's role names. The
 * colour comparison first checks each picture's own planes, then hands one plane of each to the
 * grey comparison, which starts with the emptiness check. The first failure ends the call, so the
 * order decides which message appears.
 */
#include "effects/ImageChecks.h"

#include <cstddef>
#include <string>

#include "core/PlaneChecks.h"

namespace {

std::string SizeOf(const TDIB& image) {
    return std::to_string(image.Width()) + " x " + std::to_string(image.Height());
}

}  // namespace

// role is read only on failure, and must then be a non-null string.
void RequireImageNotEmpty(const TDIB& image, const char* role) {
    if (image.Empty() || image.PBits() == nullptr) {
        throw EDIBError("The " + std::string(role) + " is empty");
    }
}

void RequireSameGeometry(const TDIB& source, const char* sourceRole, const TDIB& target,
                         const char* targetRole) {
    RequireImageNotEmpty(source, sourceRole);
    RequireImageNotEmpty(target, targetRole);
    // Sides are compared, not areas: 276 x 185 against 185 x 276 throws despite equal pixel
    // counts.
    if (target.Width() != source.Width() || target.Height() != source.Height()) {
        throw EDIBError("The " + std::string(targetRole) + " is " + SizeOf(target) + ", not the " +
                        sourceRole + "'s " + SizeOf(source));
    }
    if (target.BitCount() != source.BitCount()) {
        throw EDIBError("The " + std::string(targetRole) + " has " +
                        std::to_string(target.BitCount()) + " bits per pixel, not the " +
                        sourceRole + "'s " + std::to_string(source.BitCount()));
    }
    // Same width, height and depth give the same pixel block; this only guards
    // the flat byte loops should the two ever part.
    if (target.Size() != source.Size()) {
        throw EDIBError("The " + std::string(targetRole) + "'s pixel block is " +
                        std::to_string(target.Size()) + " bytes, not the " + sourceRole + "'s " +
                        std::to_string(source.Size()));
    }
}

void RequireColourPicture(const ColourPlanes& image, const char* role) {
    // Red goes first because the other planes are measured against it.
    RequireImageNotEmpty(image[Channel::Red], role);
    RequireLikePlanes(image, role);
}

void RequireSameGeometry(const ColourPlanes& source, const char* sourceRole,
                         const ColourPlanes& target, const char* targetRole) {
    RequireColourPicture(source, sourceRole);
    RequireColourPicture(target, targetRole);
    // Each picture's planes now agree, so one pair stands for all three.
    RequireSameGeometry(source.planes[0], sourceRole, target.planes[0], targetRole);
}
