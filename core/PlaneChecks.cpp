/*
 * Checks that a colour picture's planes share one size, with red as the reference, and throws
 * EDIBError at the first that differs.
 */
#include "core/PlaneChecks.h"

#include <string>

namespace {

std::string SizeOf(const TDIB& plane) {
    return std::to_string(plane.Width()) + " x " + std::to_string(plane.Height());
}

}  // namespace

void RequireLikePlanes(const ColourPlanes& planes, const char* role) {
    const TDIB& red = planes[Channel::Red];
    // Green comes first, so when both differ the message names green alone.
    for (const Channel c : {Channel::Green, Channel::Blue}) {
        const TDIB& plane = planes[c];
        const char* name = c == Channel::Green ? "green" : "blue";
        if (plane.Width() != red.Width() || plane.Height() != red.Height()) {
            throw EDIBError("The " + std::string(role) + "'s " + name + " plane is " +
                            SizeOf(plane) + ", not its red plane's " + SizeOf(red));
        }
    }
}
