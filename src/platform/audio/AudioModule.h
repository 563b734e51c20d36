#pragma once

#include "platform/audio/AlOutput.h"
#include "platform/audio/WavWriter.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Math.h"
#include "platform/core/Module.h"
#include "platform/core/Ref.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class AudioClip;
class AudioSource;
class Engine;
class SceneObject;
struct DeviceOpening;

// What the sound goes to.
enum class AudioOutput {
    Null,     // nothing: playback is only simulated (headless runs, most tests)
    Device,   // the system's output
    Loopback, // mixed into memory each frame; recorded to a WAV when a file is given
};

// Which of the player's two volumes a voice follows. Unmarked sources and one-shots are effects.
enum class AudioMix { Effects = 0, Music = 1 };

} // namespace platform

CC_ENUM(platform::AudioMix, {"Effects", platform::AudioMix::Effects},
        {"Music", platform::AudioMix::Music})

namespace platform {

// Sound: every playing voice, the listener at the "MainCamera" object and the global listener
// volume. Playback state is kept here in game terms (clip position advanced by the unscaled
// frame time and the pitch), so is-playing answers the same with or without a device.
class AudioModule : public Module {
public:
    struct Config {
        AudioOutput output = AudioOutput::Null;
        std::string recordFile; // Loopback: WAV to write
        bool capture = false;   // Loopback: keep the mix in memory (tests)
        int sampleRate = 44100;
        std::string deviceName; // Device: empty for the system's default output
        // Device: one being opened ahead (openDeviceAhead); without it, opened here.
        std::shared_ptr<DeviceOpening> openedAhead;
    };
    explicit AudioModule(Config config);
    // Starts opening the output device on another thread: looking for a device can take a
    // while (more so when there is none), and the window can open meanwhile.
    static std::shared_ptr<DeviceOpening> openDeviceAhead(const std::string& deviceName);
    ~AudioModule() override;

    // The global listener volume, 0..1. It lives with the engine, so it survives scene switches.
    void setVolume(float volume);
    float volume() const { return volume_; }
    // The music and effects volumes, 0..1: they scale each voice of their mix where it goes to
    // the output, under the listener volume (which still silences everything at 0).
    void setMixVolume(AudioMix mix, float volume);
    float mixVolume(AudioMix mix) const { return mixVolumes_[static_cast<int>(mix)]; }

    AudioOutput output() const { return output_; }
    // True when nothing can be heard (no device, or the device was lost).
    bool silent() const { return !al_ || lost_; }

    // A voice: one clip playing once or looping. Ids are stable; a stale id reads as stopped.
    struct VoiceId {
        uint32_t index = 0, generation = 0;
        bool valid() const { return generation != 0; }
    };
    struct VoiceParams {
        Vec3 position{0, 0, 0};
        float gain = 1, pitch = 1, minDistance = 1;
        bool loop = false;
        AudioMix mix = AudioMix::Effects;
        bool spatial = true; // false: heard at full volume wherever the listener is
    };
    // What a voice with these parameters is heard at, before the listener volume and distance.
    float heardGain(const VoiceParams& params) const { return params.gain * mixVolume(params.mix); }
    // `owner` (optional) is the source whose node, volume and pitch the voice follows and whose
    // end ends it; `main` voices also follow its loop flag, one-shots never loop. `gainScale`
    // multiplies the owner's volume.
    VoiceId startVoice(const std::shared_ptr<AudioClip>& clip, const VoiceParams& params,
                       AudioSource* owner = nullptr, bool main = false, float gainScale = 1);
    void setVoice(VoiceId id, const VoiceParams& params);
    void stopVoice(VoiceId id);
    bool voicePlaying(VoiceId id) const;
    void stopVoicesOf(const AudioSource* owner);
    int activeVoices() const;

    // One-shot at a world position; the voice frees itself when the clip ends.
    void playAt(const std::shared_ptr<AudioClip>& clip, Vec3 position, float volume);
    // One-shot heard where the listener is, wherever that is (interface sounds, payments).
    void playFlat(const std::shared_ptr<AudioClip>& clip, float volume);

    // Loopback with capture: the interleaved stereo mix so far.
    const std::vector<float>& captured() const { return captured_; }
    void clearCaptured() { captured_.clear(); }
    int sampleRate() const { return al_ ? al_->sampleRate() : config_.sampleRate; }

    void afterLateUpdate(Engine& engine, float dt) override;
    void endFrame(Engine& engine) override;
    void sceneLoaded(Engine& engine) override;

    // The module of `engine`, or null when sound is not installed.
    static AudioModule* of(Engine& engine);

private:
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        VoiceParams params;
        Ref<AudioSource> owner;
        bool owned = false, main = false;
        float gainScale = 1;
        unsigned source = 0; // 0: silent voice
        double position = 0; // seconds into the clip
        bool playing = false;
        uint32_t generation = 1;
    };
    Voice* voice(VoiceId id);
    const Voice* voice(VoiceId id) const;
    void release(Voice& v);
    void sendToSource(const Voice& v);
    void syncSources();
    void updateListener(Engine& engine);
    void checkDevice();

    Config config_;
    AudioOutput output_;
    std::unique_ptr<AlOutput> al_;
    WavWriter recorder_;
    bool lost_ = false;
    float volume_ = 1;
    float mixVolumes_[2] = {1, 1};
    std::vector<Voice> voices_;
    std::vector<uint32_t> freeVoices_;
    Ref<SceneObject> camera_;
    std::vector<float> captured_;
    std::vector<float> scratch_;
    double renderDebt_ = 0;
    uint64_t frames_ = 0;
};

} // namespace platform
