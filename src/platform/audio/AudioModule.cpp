/*
 * Plays clips as voices, slots in a reusable pool that callers address by index and generation.
 * Each voice keeps its position by the unscaled game clock, so sounds start and end alike with a
 * device, a loopback or no output at all; an OpenAL source is attached only when one is available.
 * Each frame afterLateUpdate() copies settings from the owning sources, advances or releases
 * voices and moves the listener. endFrame() then watches for a lost device or, on loopback, pulls
 * the frame's samples for the recording and capture.
 */
#include "platform/audio/AudioModule.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <future>

namespace platform {

namespace {
constexpr double kDrainLimit = 0.5; // s an AL source may outlast the clip's game-time end
constexpr uint64_t kDeviceCheckFrames = 30;
} // namespace

struct DeviceOpening {
    std::future<std::unique_ptr<AlOutput>> device;
    std::string error; // written before `device` is ready
};

std::shared_ptr<DeviceOpening> AudioModule::openDeviceAhead(const std::string& deviceName) {
    auto opening = std::make_shared<DeviceOpening>();
    opening->device = std::async(std::launch::async, [deviceName, o = opening.get()] {
        return AlOutput::openDevice(deviceName, o->error);
    });
    return opening;
}

AudioModule::AudioModule(Config config) : config_(std::move(config)), output_(config_.output) {
    std::string error;
    if (output_ == AudioOutput::Device && config_.openedAhead) {
        // get() waits for the opening thread to finish; only after that may `error` be read. A
        // future yields its result once, so the opening is then dropped.
        al_ = config_.openedAhead->device.get();
        error = config_.openedAhead->error;
        config_.openedAhead.reset();
    } else if (output_ == AudioOutput::Device) {
        al_ = AlOutput::openDevice(config_.deviceName, error);
    }
    if (output_ == AudioOutput::Loopback) al_ = AlOutput::openLoopback(config_.sampleRate, error);
    if (output_ != AudioOutput::Null && !al_) {
        Log::error("Sound: " + error + "; the game runs silent");
        // From here on al_ is null, and voices run on the clock alone.
        output_ = AudioOutput::Null;
    }
    if (al_ && al_->isLoopback() && !config_.recordFile.empty() &&
        !recorder_.open(config_.recordFile, al_->sampleRate(), 2))
        Log::error("Sound: cannot write the recording " + config_.recordFile);
    if (al_) al_->setListener({0, 0, 0}, worldForward(), worldUp(), volume_);
}

// Sources go back before al_ is destroyed, because AlOutput deletes only those in its free pool.
AudioModule::~AudioModule() {
    for (Voice& v : voices_)
        if (v.source && al_) al_->freeSource(v.source);
    recorder_.close();
}

AudioModule* AudioModule::of(Engine& engine) {
    return engine.module<AudioModule>();
}

void AudioModule::setVolume(float volume) {
    // clamp would let a NaN through to the device. The stored value is heard once updateListener()
    // next runs.
    if (!std::isfinite(volume)) {
        Log::error("Sound: listener volume must be a number");
        return;
    }
    volume_ = std::clamp(volume, 0.0f, 1.0f);
}

void AudioModule::setMixVolume(AudioMix mix, float volume) {
    if (!std::isfinite(volume)) {
        Log::error("Sound: a mix volume must be a number");
        return;
    }
    mixVolumes_[static_cast<int>(mix)] = std::clamp(volume, 0.0f, 1.0f);
    // One-shots are not synced each frame: they hear the change now too.
    for (const Voice& v : voices_)
        if (v.clip && v.params.mix == mix) sendToSource(v);
}

void AudioModule::sendToSource(const Voice& v) {
    if (!v.source) return;
    const VoiceParams& p = v.params;
    // OpenAL needs a pitch above 0, hence the floor of 0.01; the game clock in afterLateUpdate()
    // treats a pitch of 0 as standing still.
    al_->setSource(v.source, {p.position, heardGain(p), std::max(p.pitch, 0.01f), p.minDistance,
                              p.loop, p.spatial});
}

// Resolves an id to its slot, or null once that voice has gone. An id {3, 1} stops matching when
// slot 3 is released and its generation becomes 2, even if another sound now uses the slot.
AudioModule::Voice* AudioModule::voice(VoiceId id) {
    if (!id.valid() || id.index >= voices_.size()) return nullptr;
    Voice& v = voices_[id.index];
    return v.generation == id.generation && v.clip ? &v : nullptr;
}

const AudioModule::Voice* AudioModule::voice(VoiceId id) const {
    return const_cast<AudioModule*>(this)->voice(id);
}

// Returns an empty id for a missing or empty clip, so a live voice's length is above zero. When no
// source can be had, the voice still runs, silently, and ends on time.
AudioModule::VoiceId AudioModule::startVoice(const std::shared_ptr<AudioClip>& clip,
                                             const VoiceParams& params, AudioSource* owner,
                                             bool main, float gainScale) {
    if (!clip || clip->sampleCount() == 0) return {};
    uint32_t index;
    if (!freeVoices_.empty()) {
        index = freeVoices_.back();
        freeVoices_.pop_back();
    } else {
        index = static_cast<uint32_t>(voices_.size());
        voices_.emplace_back();
    }
    Voice& v = voices_[index];
    v.clip = clip;
    v.params = params;
    v.owner = owner;
    v.owned = owner != nullptr;
    v.main = main;
    v.gainScale = gainScale;
    v.position = 0;
    v.playing = true;
    if (al_ && !lost_) v.source = al_->newSource();
    if (v.source) {
        // Settings go first, since a pooled source still carries those of its last voice.
        sendToSource(v);
        al_->play(v.source, clip, 0);
    }
    return {index, v.generation};
}

void AudioModule::setVoice(VoiceId id, const VoiceParams& params) {
    Voice* v = voice(id);
    if (!v) return;
    v->params = params;
    sendToSource(*v);
}

// `v` must be an element of voices_, as its index comes from its address. Raising the generation
// makes old ids stale, and the counter skips 0 when it wraps. Dropping the clip allows its buffer
// to be collected later.
void AudioModule::release(Voice& v) {
    if (v.source && al_) al_->freeSource(v.source);
    v.source = 0;
    v.clip.reset();
    v.owner.reset();
    v.playing = false;
    if (++v.generation == 0) v.generation = 1;
    freeVoices_.push_back(static_cast<uint32_t>(&v - voices_.data()));
}

void AudioModule::stopVoice(VoiceId id) {
    if (Voice* v = voice(id)) release(*v);
}

// False while a finished voice is still draining on the device, although its slot is in use and
// activeVoices() counts it.
bool AudioModule::voicePlaying(VoiceId id) const {
    const Voice* v = voice(id);
    return v && v->playing;
}

// `owned` is tested as well because a one-shot's owner is null too, just like that of a voice
// whose source was destroyed.
void AudioModule::stopVoicesOf(const AudioSource* owner) {
    for (Voice& v : voices_)
        if (v.clip && v.owned && v.owner.get() == owner) release(v);
}

int AudioModule::activeVoices() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                          [](const Voice& v) { return v.clip != nullptr; }));
}

// The id is dropped, so the caller cannot move or stop this sound; afterLateUpdate() frees its
// slot. A volume that is not finite plays at 1.
void AudioModule::playAt(const std::shared_ptr<AudioClip>& clip, Vec3 position, float volume) {
    VoiceParams p;
    p.position = position;
    p.gain = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    startVoice(clip, p);
}

void AudioModule::playFlat(const std::shared_ptr<AudioClip>& clip, float volume) {
    VoiceParams p;
    p.gain = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    p.spatial = false;
    startVoice(clip, p);
}

void AudioModule::syncSources() {
    for (Voice& v : voices_) {
        if (!v.clip || !v.owned) continue;
        AudioSource* s = v.owner.get();
        if (!s) {
            release(v); // the source was destroyed
            continue;
        }
        VoiceParams p = s->voiceParams();
        // A source gain of 0.8 with a gainScale of 0.5 gives 0.4. Voices other than the main one
        // never loop, whatever the source says.
        p.gain *= v.gainScale;
        if (!v.main) p.loop = false;
        setVoice({static_cast<uint32_t>(&v - voices_.data()), v.generation}, p);
    }
}

void AudioModule::updateListener(Engine& engine) {
    SceneObject* cam = camera_.get();
    // The tag search runs only when the remembered camera is gone, inactive or no longer tagged.
    if (!cam || !cam->activeInHierarchy() || cam->tag() != "MainCamera") {
        cam = engine.findWithTag("MainCamera");
        camera_ = cam;
    }
    if (!al_ || lost_) return;
    if (cam)
        al_->setListener(cam->node().position(), cam->node().forward(), cam->node().up(), volume_);
    else
        al_->setListener({0, 0, 0}, worldForward(), worldUp(), volume_);
}

void AudioModule::afterLateUpdate(Engine& engine, float) {
    // Sound runs on the unscaled clock: a paused game (time scale 0) still plays its music.
    const double dt = engine.time().unscaledDeltaTime;
    // Runs before the clock moves, so this frame uses the current pitch and loop settings and
    // voices of destroyed sources are already released.
    syncSources();
    for (Voice& v : voices_) {
        if (!v.clip) continue;
        const double len = v.clip->length();
        if (v.playing) {
            // At pitch 2 a frame of 0.016 s advances 0.032 s into the clip; a negative pitch
            // counts as 0.
            v.position += dt * std::max(v.params.pitch, 0.0f);
            if (v.position >= len) {
                if (v.params.loop) {
                    // Keeps the overshoot, so the loop stays in step: position 2.006 in a 2 s clip
                    // becomes 0.006.
                    v.position = std::fmod(v.position, len);
                } else {
                    v.playing = false;
                }
            }
        }
        if (!v.playing) {
            // Ended in game time; the slot is freed once the device has played it out too.
            const bool draining = v.source && !lost_ && al_->sourcePlaying(v.source) &&
                                  v.position < len + kDrainLimit;
            // Counts plain seconds, without pitch, towards the limit: a 2 s clip is released by
            // 2.5 even if the device still reports it playing.
            if (draining)
                v.position += dt;
            else
                release(v);
        }
    }
    updateListener(engine);
}

// A loss is final: lost_ is never reset here, and startVoice() then asks for no more sources.
// Voices keep their slots and finish on the clock.
void AudioModule::checkDevice() {
    if (!al_ || lost_ || al_->isLoopback() || frames_ % kDeviceCheckFrames != 0) return;
    if (al_->connected()) return;
    lost_ = true;
    Log::error("Sound: the audio device was lost; the game continues silent");
    for (Voice& v : voices_)
        if (v.source) {
            al_->freeSource(v.source);
            // A zero source makes sendToSource() and release() skip the device for this voice.
            v.source = 0;
        }
}

void AudioModule::endFrame(Engine& engine) {
    ++frames_;
    checkDevice();
    if (!al_ || !al_->isLoopback()) return;
    // Carries the fraction of a sample frame over, so rounding never adds up to drift: 0.0167 s at
    // 44100 Hz is 736.47, which renders 736 and keeps 0.47.
    renderDebt_ += engine.time().unscaledDeltaTime * al_->sampleRate();
    const int frames = static_cast<int>(renderDebt_);
    if (frames <= 0) return;
    renderDebt_ -= frames;
    // Two floats per stereo frame, zeroed so that a render that writes nothing yields silence.
    scratch_.assign(static_cast<size_t>(frames) * 2, 0.0f);
    al_->render(scratch_.data(), frames);
    if (recorder_.isOpen()) recorder_.write(scratch_.data(), scratch_.size());
    if (config_.capture) captured_.insert(captured_.end(), scratch_.begin(), scratch_.end());
}

void AudioModule::sceneLoaded(Engine&) {
    // The next updateListener() searches for the new scene's camera.
    camera_.reset();
    if (al_) al_->collectBuffers();
}

} // namespace platform
