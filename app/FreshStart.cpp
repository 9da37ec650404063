#include "app/FreshStart.h"

#include "app/StopRequested.h"
#include "core/RandomBelow.h"
#include "water/HeightField.h"

void StartFresh(uint32_t seed) {
    RandomState = seed;
    // Both pages still, and the page numbers as a program starts with them.
    CurrentPage = 0;
    NextPage = 1;
    ClearHeightField();
    NextPage = 0;
    StopRequested = false;
}
