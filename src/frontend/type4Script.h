#pragma once

#include "platform/core/Resources.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/render/Sprite.h"

#include <vector>

// A menu decoration: five pictures shown in turn on this object's sprite renderer.
class type4Script : public platform::Behaviour {
public:
    std::vector<platform::Asset<platform::Sprite>> type4SpirteList; // scene; five are used

    static constexpr float kSpritePeriod = 0.5f; // s per picture
    static constexpr int kPictures = 5;

    void start() override;
    void changeTexture();

    static void describe(platform::TypeInfo<type4Script>& t);

private:
    int textureCount = 0;
};
