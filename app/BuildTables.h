#pragma once
// The start-up work of the window's creation: every table the effects and the
// water read, and a still surface.

// Fills the refraction table and prepares it for the water's drawing
// (WaterRefraction), then fills the sine and cosine tables, then clears the
// water's height field.
void BuildTables();
