#pragma once
// Geometry checks that the per-pixel routines make before they touch pixels,
// so that a wrong-sized image gives an EDIBError instead of a stray write.

#include "core/ColourPlanes.h"
#include "core/TDIB.h"

// EDIBError "The <role> is empty" when the image has no pixels.
void RequireImageNotEmpty(const TDIB& image, const char* role);

// EDIBError unless both images are non-empty and have the same width, height
// and bits per pixel. The roles name the images in the message, e.g.
// "The working image is 300 x 200, not the picture's 276 x 185".
void RequireSameGeometry(const TDIB& source, const char* sourceRole, const TDIB& target,
                         const char* targetRole);

// A colour picture: EDIBError "The <role> is empty" when its red plane has no
// pixels, and when its green or blue plane differs from the red one in size
// (every image has 8 bits per pixel), e.g. "The working image's blue plane is
// 300 x 200, not its red plane's 276 x 185".
void RequireColourPicture(const ColourPlanes& image, const char* role);

// Both colour pictures checked as above, then their red planes compared as
// RequireSameGeometry compares grey images, with the same messages.
void RequireSameGeometry(const ColourPlanes& source, const char* sourceRole,
                         const ColourPlanes& target, const char* targetRole);
