#pragma once

namespace platform {
class Engine;
}

// The front end's pictures, drawn in code and registered by name: white shapes that images
// tint ("Padlock", "SpeakerOn", "SpeakerOff", "Loader1".."Loader4", "RoundArrowLeft",
// "RoundArrowRight", "Spark", "CoinSpin1".."CoinSpin5"), and coloured ones ("Cone1".."Cone4",
// "SpecCard1".."SpecCard5", the bicycles' specification cards).
void registerFrontendSprites(platform::Engine& engine);
