set(VORLUME_EFFECTS_SOURCES
  effects/DarkenPixel.h
  effects/ImageChecks.h effects/ImageChecks.cpp
  effects/ByteOps.h effects/ByteOps.cpp
  effects/TurnedFrame.h effects/TurnedFrame.cpp
  effects/Ink.h effects/Ink.cpp effects/InkPassBody.inc
)
