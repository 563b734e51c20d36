#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Resources.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"

#include <string>
#include <vector>

// The loading screen: it asks for the scene named by LevelToGo as soon as it exists and shows
// a pulsing, cycling loader picture for the frames drawn until that scene has been built.
class Loading : public platform::Behaviour {
public:
    static std::string LevelToGo; // the scene to go to; kept across scene switches

    platform::Ref<platform::Image> Loader;                    // scene
    std::vector<platform::Asset<platform::Sprite>> LoaderImg; // scene; four are used
    int LoaderIndex = 1;                                      // 1..4: the sprite shown last
    platform::Color LoaderColor{1, 1, 1, 1};                  // scene; the tint of Loader
    float alpha = 0.5f;
    bool increment = false;

    static constexpr int kSprites = 4;
    static constexpr float kSpritePeriod = 0.4f; // s per loader picture
    static constexpr float kPulseSpeed = 0.5f;   // opacity per second

    void awake() override;
    void update() override;
    void UpdateLoader();

    static void describe(platform::TypeInfo<Loading>& t);
};
