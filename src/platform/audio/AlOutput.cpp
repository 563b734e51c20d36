#include "platform/audio/AlOutput.h"

#include "platform/audio/AudioClip.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

namespace platform {

namespace {

// Our world is left-handed with z forward; OpenAL's is right-handed with -z forward.
void toAl(Vec3 v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

} // namespace

std::unique_ptr<AlOutput> AlOutput::openDevice(const std::string& name, std::string& error) {
    std::unique_ptr<AlOutput> out(new AlOutput());
    out->device_ = alcOpenDevice(name.empty() ? nullptr : name.c_str());
    if (!out->device_) {
        error = name.empty() ? "no audio output device" : "no audio output device '" + name + "'";
        return nullptr;
    }
    out->context_ = alcCreateContext(out->device_, nullptr);
    if (!out->setUp(error)) return nullptr;
    ALCint rate = 0;
    alcGetIntegerv(out->device_, ALC_FREQUENCY, 1, &rate);
    if (rate > 0) out->rate_ = rate;
    return out;
}

std::unique_ptr<AlOutput> AlOutput::openLoopback(int sampleRate, std::string& error) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "OpenAL has no loopback device";
        return nullptr;
    }
    auto openFn = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    std::unique_ptr<AlOutput> out(new AlOutput());
    out->loopback_ = true;
    out->rate_ = sampleRate;
    out->device_ = openFn ? openFn(nullptr) : nullptr;
    if (!out->device_) {
        error = "cannot open the OpenAL loopback device";
        return nullptr;
    }
    // Plain stereo, no HRTF and no limiter: the recording is the mix, gains unaltered.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                            ALC_STEREO_SOFT,
                            ALC_FORMAT_TYPE_SOFT,
                            ALC_FLOAT_SOFT,
                            ALC_FREQUENCY,
                            sampleRate,
                            ALC_HRTF_SOFT,
                            ALC_FALSE,
                            ALC_OUTPUT_LIMITER_SOFT,
                            ALC_FALSE,
                            0};
    out->context_ = alcCreateContext(out->device_, attrs);
    if (!out->setUp(error)) return nullptr;
    return out;
}

bool AlOutput::setUp(std::string& error) {
    if (!context_) {
        error = "cannot create an OpenAL context";
        return false;
    }
    makeCurrent();
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alDopplerFactor(0); // nothing reports velocities; no pitch wobble from moving sources
    return true;
}

AlOutput::~AlOutput() {
    if (context_) {
        makeCurrent();
        for (unsigned s : freeSources_)
            alDeleteSources(1, &s);
        for (auto& [key, b] : buffers_)
            alDeleteBuffers(1, &b.id);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
    }
    if (device_) alcCloseDevice(device_);
}

void AlOutput::makeCurrent() {
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
}

bool AlOutput::connected() {
    if (!alcIsExtensionPresent(device_, "ALC_EXT_disconnect")) return true;
    ALCint c = 1;
    alcGetIntegerv(device_, ALC_CONNECTED, 1, &c);
    return c != 0;
}

void AlOutput::render(float* out, int frames) {
    if (!loopback_ || frames <= 0) return;
    static auto renderFn = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (renderFn) renderFn(device_, out, frames);
}

unsigned AlOutput::newSource() {
    makeCurrent();
    if (!freeSources_.empty()) {
        const unsigned s = freeSources_.back();
        freeSources_.pop_back();
        return s;
    }
    alGetError();
    ALuint s = 0;
    alGenSources(1, &s);
    return alGetError() == AL_NO_ERROR ? s : 0;
}

void AlOutput::freeSource(unsigned source) {
    if (!source) return;
    makeCurrent();
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    freeSources_.push_back(source);
}

void AlOutput::setSource(unsigned source, const SourceParams& p) {
    if (!source) return;
    makeCurrent();
    // A flat source sits on the listener in its own frame: no distance fall-off, no panning.
    ALfloat pos[3] = {0, 0, 0};
    if (p.spatial) toAl(p.position, pos);
    alSourcei(source, AL_SOURCE_RELATIVE, p.spatial ? AL_FALSE : AL_TRUE);
    alSourcefv(source, AL_POSITION, pos);
    alSourcef(source, AL_GAIN, p.gain);
    alSourcef(source, AL_PITCH, p.pitch);
    alSourcef(source, AL_REFERENCE_DISTANCE, p.minDistance);
    alSourcef(source, AL_MAX_DISTANCE, 500.0f);
    alSourcei(source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
}

unsigned AlOutput::bufferFor(const std::shared_ptr<AudioClip>& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end() && !it->second.clip.expired()) return it->second.id;
    if (it != buffers_.end()) {
        alDeleteBuffers(1, &it->second.id);
        buffers_.erase(it);
    }
    ALuint id = 0;
    alGenBuffers(1, &id);
    clip->handOver([&](const std::vector<int16_t>& s) {
        alBufferData(id, AL_FORMAT_MONO16, s.data(), static_cast<ALsizei>(s.size() * 2),
                     clip->sampleRate());
    });
    buffers_[clip.get()] = {clip, id};
    return id;
}

void AlOutput::play(unsigned source, const std::shared_ptr<AudioClip>& clip, double offsetSeconds) {
    if (!source || !clip || clip->sampleCount() == 0) return;
    makeCurrent();
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(bufferFor(clip)));
    if (offsetSeconds > 0) alSourcef(source, AL_SEC_OFFSET, static_cast<float>(offsetSeconds));
    alSourcePlay(source);
}

void AlOutput::stop(unsigned source) {
    if (!source) return;
    makeCurrent();
    alSourceStop(source);
}

bool AlOutput::sourcePlaying(unsigned source) {
    if (!source) return false;
    makeCurrent();
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void AlOutput::setListener(Vec3 position, Vec3 forward, Vec3 up, float gain) {
    makeCurrent();
    ALfloat pos[3];
    toAl(position, pos);
    alListenerfv(AL_POSITION, pos);
    ALfloat orient[6];
    toAl(forward, orient);
    toAl(up, orient + 3);
    alListenerfv(AL_ORIENTATION, orient);
    alListenerf(AL_GAIN, gain);
}

void AlOutput::collectBuffers() {
    makeCurrent();
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.id);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace platform
