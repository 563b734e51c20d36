#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Resources.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/render/Sprite.h"

#include <vector>

// A menu decoration: an arrow that keeps sliding to one spot, and four pictures shown in turn
// on this object's sprite renderer.
class type1Script : public platform::Behaviour {
public:
    platform::Ref<platform::SceneObject> arrowImg;                  // scene
    std::vector<platform::Asset<platform::Sprite>> type1SpirteList; // scene; four are used

    static constexpr float kArrowX = 0.9f;       // world x the arrow slides to
    static constexpr float kArrowTime = 0.6f;    // s per slide
    static constexpr float kSpritePeriod = 1.2f; // s per picture
    static constexpr int kPictures = 4;

    void start() override;
    void changeTexture();
    void arrowMoveMent();

    static void describe(platform::TypeInfo<type1Script>& t);

private:
    int textureCount = 0;
};
