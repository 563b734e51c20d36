#pragma once

#include <string>

namespace platform {
class Engine;
}

// The front end's pictures, drawn in code and registered by name: white shapes that images
// tint ("Padlock", "SpeakerOn", "SpeakerOff", "Loader1".."Loader4", "RoundArrowLeft",
// "RoundArrowRight", "Spark", "CoinSpin1".."CoinSpin5"), and coloured ones ("Cone1".."Cone4",
// "StatsCard1".."StatsCard5", the bicycles' stats cards).
void registerFrontendSprites(platform::Engine& engine);
// Draws the pictures ahead (once a run; any thread) so that registering them is a copy.
void prepareFrontendSprites(const std::string& assetsDir);
