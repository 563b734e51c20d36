#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Resources.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenRect.h"

namespace platform {
class Engine;
}

// The sound switch: an image that toggles all game audio on a new press inside it and keeps
// the choice in "Sound" across launches.
class SoundOnOff : public platform::Behaviour {
public:
    platform::Asset<platform::Sprite> onSprite, offSprite; // scene
    // scene, optional: where a press switches, when the picture is the icon of a bigger button
    // (the pause card's SOUND); else the picture itself.
    platform::Ref<platform::ScreenRect> pressArea;

    void awake() override;
    void start() override;
    void update() override;
    void SwitchSound();
    void FirstTimeSoundOn();
    void CheckSound();

    // The stored choice as a master volume (1 for exactly "On", else 0). Applied once at launch
    // before anything plays, so a muted player never hears the start-up screen.
    static void ApplyStoredSound(platform::Engine& engine);
    // The stored music and effects volumes (percent, absent: full), under the master volume.
    static void ApplyStoredMix(platform::Engine& engine);

    static void describe(platform::TypeInfo<SoundOnOff>& t);

private:
    platform::Ref<platform::Image> soundImage;
    void show(bool on);
};
