#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/Component.h"
#include "platform/core/Resources.h"

namespace platform {

template <class T> class TypeInfo;

// A sound source on a scene object: it plays its clip at the object's position, once or
// looping; one-shots of other clips can play over it. A source that is not spatial (music,
// interface sounds) is heard at its volume wherever the listener is.
class AudioSource : public Behaviour {
public:
    Asset<AudioClip> clip;
    float pitch = 1;
    bool loop = false;
    float minDistance = 1; // full volume within this distance, then falling off
    bool playOnAwake = true;
    AudioMix mix = AudioMix::Effects; // which of the player's volumes it follows
    bool spatial = true;

    float volume() const { return volume_; }
    void setVolume(float v); // kept within 0..1

    // Starts the clip from its beginning (restarts it if playing).
    void play();
    void stop();
    bool isPlaying() const;
    // Plays `oneShot` once over whatever this source plays, at volume × volumeScale.
    void playOneShot(const Asset<AudioClip>& oneShot, float volumeScale = 1);
    void playOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);
    // Sets the clip by resource name (logged and left empty when unknown).
    void setClip(const std::string& name);

    // A sound at a world position that cleans up after itself.
    static void playClipAtPoint(Engine& engine, const Asset<AudioClip>& clip, Vec3 position,
                                float volume = 1);
    static void playClipAtPoint(Engine& engine, const std::shared_ptr<AudioClip>& clip,
                                Vec3 position, float volume = 1);

    // What the audio module applies to this source's voices each frame.
    AudioModule::VoiceParams voiceParams() const;

    void onEnable() override;
    void onDisable() override;

    static void describe(TypeInfo<AudioSource>& t);

private:
    AudioModule* module() const;
    float volume_ = 1;
    AudioModule::VoiceId voice_;
};

} // namespace platform
