#pragma once
// The program's state as a freshly started program has it: the random source
// at its seed, the water still, no stop requested. A tool that plays a script
// more than once in one process calls this before each play, so that every
// play shows the frames a new program would.
void StartFresh();
