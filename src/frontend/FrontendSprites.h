#pragma once

#include <string>

namespace platform {
class Engine;
}

// The front end's pictures, drawn in code and registered by name: white shapes that images
// tint ("Padlock", "Loader1".."Loader4", "RoundArrowLeft", "RoundArrowRight", "Spark",
// "CoinSpin1".."CoinSpin5"), and coloured ones ("Cone1".."Cone4", "StatsCard1".."StatsCard5",
// the bicycles' stats cards). Levels draw none of them. Unless prepared, they are painted when
// first drawn.
void registerFrontendSprites(platform::Engine& engine);
// Draws the pictures ahead (once a run; any thread) so that registering them is a copy and the
// front end's first frame does not wait for them.
void prepareFrontendSprites(const std::string& assetsDir);
