#pragma once

#include "platform/core/Module.h"
#include "platform/core/Ref.h"

#include <vector>

namespace platform {

class Animation;
class Animator;
class Engine;

// Advances every enabled clip player and controller once per frame, on game time, after the
// scheduled calls and before lateUpdate.
class AnimModule : public Module {
public:
    void add(Animation* a);
    void add(Animator* a);
    void animate(Engine& engine, float dt) override;
    static AnimModule* of(Engine& engine);

private:
    std::vector<Ref<Animation>> players_;
    std::vector<Ref<Animator>> controllers_;
};

} // namespace platform
