#pragma once

#include "game/Autopilot.h"
#include "platform/core/Engine.h"
#include "platform/core/Module.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/SceneManager.h"

// Puts an autopilot into every scene that has a road graph (--autopilot) and lets it press the
// buttons where a player's input arrives: at the start of each frame, before anything reads
// the buttons.
class AutopilotModule : public platform::Module {
public:
    void sceneLoaded(platform::Engine& engine) override;
    void pollInput(platform::Engine&) override {
        if (Autopilot* a = pilot_.get()) a->drive();
    }

private:
    platform::Ref<Autopilot> pilot_;
};
