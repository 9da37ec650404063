#include "water/HeightField.h"

#include <algorithm>

#include "app/BuildVariant.h"

int16_t HeightField[2][FieldColumns][FieldRows];
uint8_t CurrentPage = 0;
uint8_t NextPage = 0;

void ClearHeightField() {
    std::fill_n(&HeightField[CurrentPage][0][0], PageCells, int16_t{0});
    std::fill_n(&HeightField[NextPage][0][0], PageCells, int16_t{0});
}

void PropagateRipples() {
    if constexpr (BuildVariant::TwelveNeighbourRipples) {
        PropagateRipplesTwelve();
    } else {
        PropagateRipplesFour();
    }
}
