/*
 * Keeps lists of clip players and animators and advances the enabled ones by the frame's time
 * step, players first. Components add themselves when they are enabled, and the lists are swept
 * before each walk.
 */
#include "platform/anim/AnimModule.h"

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"

#include <algorithm>

namespace platform {

void AnimModule::add(Animation* a) {
    // A component enabled a second time is still listed; a second entry would advance it twice a
    // frame.
    if (std::find(players_.begin(), players_.end(), Ref<Animation>(a)) == players_.end())
        players_.push_back(a);
}

void AnimModule::add(Animator* a) {
    if (std::find(controllers_.begin(), controllers_.end(), Ref<Animator>(a)) == controllers_.end())
        controllers_.push_back(a);
}

AnimModule* AnimModule::of(Engine& engine) {
    return engine.module<AnimModule>();
}

void AnimModule::animate(Engine&, float dt) {
    if (dt <= 0) return; // time scale 0 freezes every pose
    // Destroyed components read as null and are dropped; disabled ones stay listed and skip.
    std::erase_if(players_, [](const Ref<Animation>& r) { return !r; });
    std::erase_if(controllers_, [](const Ref<Animator>& r) { return !r; });
    for (size_t i = 0; i < players_.size(); ++i)
        if (Animation* a = players_[i].get(); a && a->isActiveAndEnabled()) a->advance(dt);
    // Walked by index, with the size read each round: advancing an animator runs game callbacks,
    // which may enable another one and grow the list.
    for (size_t i = 0; i < controllers_.size(); ++i)
        if (Animator* a = controllers_[i].get(); a && a->isActiveAndEnabled()) a->advance(dt);
}

} // namespace platform
