#pragma once

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/render/TextMesh.h"

// A spinning loading indicator with a "Loading." caption whose dots count up to two and start
// again, and a backdrop that fades in.
class loadRotater : public platform::Behaviour {
public:
    platform::Ref<platform::SceneObject> bg;      // scene
    platform::Ref<platform::TextMesh> loadingTxt; // scene

    static constexpr float kSpinPerFrame = -3; // degrees about z per drawn frame
    static constexpr const char* kCaption = "Loading.";
    static constexpr size_t kMaxCaption = 10; // "Loading..." and no longer

    void awake() override;
    void update() override;
    void loadingprogress();

    static void describe(platform::TypeInfo<loadRotater>& t);
};
