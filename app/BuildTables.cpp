/*
 * Fills the start-up tables; RefractionTable comes first because WaterRefraction is prepared from
 * it.
 */
#include "app/BuildTables.h"

#include "core/LookupTables.h"
#include "water/HeightField.h"
#include "water/Refraction.h"

void BuildTables() {
    FillRefractionTable();
    WaterRefraction = PrepareRefraction(RefractionTable);
    FillAngleTables();
    ClearHeightField();
}
