/*
 * Holds the one random state that every RandomBelow call advances.
 */
#include "core/RandomBelow.h"

uint32_t RandomState = 0;
