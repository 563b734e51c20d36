/*
 * Turns a source's settings into voices of the audio module, which does the playing; only the id
 * of the main voice is kept here. The play, stop and isPlaying calls act on that one id, while
 * one-shots are started with this source as owner and their ids dropped. Disabling therefore stops
 * voices by owner, not by id.
 */
#include "platform/audio/AudioSource.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"

#include <algorithm>
#include <cmath>

namespace platform {

void AudioSource::describe(TypeInfo<AudioSource>& t) {
    t.CC_FIELD(AudioSource, clip)
        .property<float>(
            "volume", [](const AudioSource& s) { return s.volume(); },
            [](AudioSource& s, float v) { s.setVolume(v); })
        .CC_FIELD(AudioSource, pitch)
        .CC_FIELD(AudioSource, loop)
        .CC_FIELD(AudioSource, minDistance)
        .CC_FIELD(AudioSource, playOnAwake)
        .CC_FIELD(AudioSource, mix)
        .CC_FIELD(AudioSource, spatial)
        .method("Play", &AudioSource::play)
        .method("Stop", &AudioSource::stop);
}

AudioModule* AudioSource::module() const {
    // Without an object there is no engine to ask; callers take null as no sound.
    return object() ? AudioModule::of(engine()) : nullptr;
}

void AudioSource::setVolume(float v) {
    // NaN would pass through clamp unchanged, so non-finite values are caught first and become
    // silence.
    volume_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

AudioModule::VoiceParams AudioSource::voiceParams() const {
    AudioModule::VoiceParams p;
    p.position = node().position();
    p.gain = volume_;
    p.pitch = std::isfinite(pitch) ? pitch : 1.0f;
    p.minDistance = std::isfinite(minDistance) ? std::max(minDistance, 0.01f) : 1.0f;
    p.loop = loop;
    p.mix = mix;
    p.spatial = spatial;
    return p;
}

void AudioSource::play() {
    AudioModule* m = module();
    if (!m || !isActiveAndEnabled()) return;
    // The old voice has to stop before its id is overwritten, or stop() could no longer reach it.
    m->stopVoice(voice_);
    voice_ = m->startVoice(clip.shared(), voiceParams(), this, true);
}

void AudioSource::stop() {
    if (AudioModule* m = module()) m->stopVoice(voice_);
    voice_ = {};
}

bool AudioSource::isPlaying() const {
    AudioModule* m = module();
    return m && m->voicePlaying(voice_);
}

void AudioSource::playOneShot(const Asset<AudioClip>& oneShot, float volumeScale) {
    playOneShot(oneShot.shared(), volumeScale);
}

void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    AudioModule* m = module();
    if (!m || !isActiveAndEnabled() || !oneShot) return;
    const float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 1.0f;
    AudioModule::VoiceParams p = voiceParams();
    // With volume 0.8 and scale 2 the product 1.6 is capped to 1; the uncapped 2 still goes along
    // as the factor on the owner's volume.
    p.gain = std::min(1.0f, p.gain * scale);
    p.loop = false;
    m->startVoice(oneShot, p, this, false, scale);
}

void AudioSource::setClip(const std::string& name) {
    clip = Asset<AudioClip>(name, engine().resources().load<AudioClip>(name));
}

void AudioSource::playClipAtPoint(Engine& engine, const Asset<AudioClip>& c, Vec3 position,
                                  float volume) {
    playClipAtPoint(engine, c.shared(), position, volume);
}

void AudioSource::playClipAtPoint(Engine& engine, const std::shared_ptr<AudioClip>& c,
                                  Vec3 position, float volume) {
    if (AudioModule* m = AudioModule::of(engine)) m->playAt(c, position, volume);
}

void AudioSource::onEnable() {
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
    if (AudioModule* m = module()) m->stopVoicesOf(this);
    // A default id has generation 0 and so is not valid.
    voice_ = {};
}

} // namespace platform
