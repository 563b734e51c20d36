#pragma once

#include "platform/core/Component.h"
#include "platform/core/Fadeable.h"
#include "platform/core/TypeInfo.h"
#include "platform/render/Sprite.h"

namespace platform {

// A flat picture in the world, in the object's xy plane (or facing the camera).
class SpriteRenderer : public Behaviour, public Fadeable {
public:
    Asset<Sprite> sprite;
    Color color{1, 1, 1, 1};
    float height = 1;       // metres; the width follows the sprite's shape
    bool billboard = false; // turn toward the camera
    bool additive = false;

    static void describe(TypeInfo<SpriteRenderer>& t);
    void onEnable() override;
    void onDisable() override;
    float alpha() const override { return color.a; }
    void setAlpha(float a) override { color.a = a; }
};

} // namespace platform
