#pragma once

#include "platform/core/Resources.h"
#include "platform/render/Atlas.h"

namespace platform {

// Pictures drawn in code into the atlas and registered as sprites by name, white so that an
// image's colour tints them: "RoundedRect", "Panel", "Pill" (sliced), "Circle", "Ring",
// "ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "Triangle", "Star", "Pause", "Play",
// "Check", "Cross", "Plus", "Coin", "Heart", "SpeakerOn", "SpeakerOff", "Gradient", "Shadow".
// Unpainted, they have their names, sizes and places and leave the atlas clear: for a run that
// draws nothing.
void registerUiSprites(Resources& resources, Atlas& atlas, bool paint = true);
// Draws them ahead, on any thread: they need no engine, and registering them is then a copy.
void prepareUiSprites();

} // namespace platform
