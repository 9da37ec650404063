#pragma once
// A non-visual holder of one image, owned by the window.

#include "core/TDIB.h"

class TDXDIB {
public:
    TDIB DIB;
};
