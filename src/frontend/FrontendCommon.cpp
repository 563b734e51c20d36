#include "frontend/FrontendCommon.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/ScreenRect.h"

namespace frontend {

void PlayClickSound(platform::Engine& engine) {
    platform::AudioModule* audio = platform::AudioModule::of(engine);
    if (!audio) return;
    auto clip = engine.resources().load<platform::AudioClip>("Button");
    if (!clip) return;
    platform::Vec3 at{0, 0, 0};
    if (platform::SceneObject* cam = engine.findWithTag("MainCamera")) at = cam->node().position();
    audio->playAt(clip, at, 1);
}

bool PressBeganOn(platform::Engine& engine, const platform::ScreenRect& rect) {
    platform::Input* in = engine.module<platform::Input>();
    return in && in->pointerPressedThisFrame() && rect.containsScreenPoint(in->pointerPosition());
}

void ShowNextPicture(platform::Component& owner,
                     const std::vector<platform::Asset<platform::Sprite>>& pictures, int& count,
                     int used) {
    auto* sr = owner.getComponent<platform::SpriteRenderer>();
    if (sr && count < static_cast<int>(pictures.size()))
        sr->sprite = pictures[static_cast<size_t>(count)];
    count = count > used - 2 ? 0 : count + 1;
}

} // namespace frontend
