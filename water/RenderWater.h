#pragma once
// Draws the water: the picture seen through page NextPage of the height field,
// each pixel taken from a place shifted by the local slope of the surface.

#include "platform/CodeForm.h"
#include "platform/TDIB.h"

// Writes target pixels (x, y) for x = 0..276 and y = 0..185 that lie inside the
// target; the rest of the target is left as it was. The picture is read
// clipped, 0 outside it. Reads the height field and the refraction table only.
void RenderWater(const TDIB& picture, TDIB& target);

// The same in the given form, which the processor must be able to run.
void RenderWater(const TDIB& picture, TDIB& target, CodeForm form);
