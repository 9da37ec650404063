#pragma once

#include <cstdint>

// The program's state as a freshly started program has it: the random source
// at its seed, the water still (the field keeps its size), no stop requested.
// A tool that plays a script more than once in one process calls this before
// each play, so that every play shows the frames a new program would. Another
// seed starts the random source elsewhere, for rain and ink that differ from
// the program's; 0 is the program's own.
void StartFresh(uint32_t seed = 0);
