#pragma once

#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/render/Material.h"

#include <string>

// Scrolls a texture of its object's renderer (water, a conveyor, clouds) after every frame's
// updates. The texture names are the renderer's own ("mainTexture" is the colour texture).
class ScrollingUVs : public platform::Behaviour {
public:
    int materialIndex = 0;
    platform::Vec2 uvAnimationRate{1, 0}; // offset change per second
    std::string textureName = platform::Material::kMainTexture;
    bool ScrollBump = true;
    std::string bumpName = "bumpMap";
    platform::Vec2 uvOffset{0, 0};

    void lateUpdate() override;

    static void describe(platform::TypeInfo<ScrollingUVs>& t);

private:
    bool reported_ = false; // a bad material index is logged once, not every frame
};
