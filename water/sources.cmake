set(VORLUME_WATER_SOURCES
  water/HeightField.h water/HeightField.cpp
  water/RenderWater.h water/RenderWater.cpp
)
