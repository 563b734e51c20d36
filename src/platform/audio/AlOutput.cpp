/*
 * Loads OpenAL at run time into a table of function pointers and wraps one device with its
 * context. Both openers fill that table before building an output, and later calls go through
 * al(), which relies on it. Sources are pooled: newSource() hands one out, setSource() and play()
 * drive it, and freeSource() takes it back for reuse. Buffers are cached per clip, filled on first
 * play and deleted once the clip has expired. Source and listener calls first make this context
 * current, because OpenAL applies them to whichever context is current.
 */
#include "platform/audio/AlOutput.h"

#include "platform/audio/AudioClip.h"
#include "platform/core/SharedLibrary.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

namespace platform {

namespace {

// The sound library, opened when an output is first wanted: a run without sound (headless)
// never loads it nor the sound servers' libraries it brings.
// clang-format off
#define CC_AL_FUNCTIONS(X)                                                                         \
    X(alBufferData) X(alDeleteBuffers) X(alDeleteSources) X(alDistanceModel) X(alDopplerFactor)    \
    X(alGenBuffers) X(alGenSources) X(alGetError) X(alGetSourcei) X(alListenerf) X(alListenerfv)   \
    X(alSourcePlay) X(alSourceStop) X(alSourcef) X(alSourcefv) X(alSourcei) X(alcCloseDevice)      \
    X(alcCreateContext) X(alcDestroyContext) X(alcGetCurrentContext) X(alcGetIntegerv)             \
    X(alcGetProcAddress) X(alcIsExtensionPresent) X(alcMakeContextCurrent) X(alcOpenDevice)
// clang-format on

struct AlApi {
// decltype does not evaluate its operand, so naming the functions here gives each slot its type
// without linking against the library.
#define CC_AL_SLOT(name) decltype(&::name) name = nullptr;
    CC_AL_FUNCTIONS(CC_AL_SLOT)
#undef CC_AL_SLOT
};

// Null, with `error` naming the library or function that is missing, when it cannot be opened.
const AlApi* alApi(std::string& error) {
    // The macro expands to one chain, true && find(first) && find(second) and so on, so the lookup
    // stops at the first function that is missing.
    auto fill = [](const SharedLibrary& lib, AlApi& t, std::string& e) {
#define CC_AL_FIND(name) &&lib.find(#name, t.name, e)
        return true CC_AL_FUNCTIONS(CC_AL_FIND);
#undef CC_AL_FIND
    };
    return loadTable<AlApi>(CC_OPENAL_LIBRARY, fill, error);
}

// The table, for an output already open (opening it found the library).
const AlApi& al() {
    // This error is dropped and the result dereferenced unchecked, so alApi() must have succeeded
    // before; both openers see to that first.
    std::string error;
    return *alApi(error);
}

// Our world is left-handed with z forward; OpenAL's is right-handed with -z forward.
void toAl(Vec3 v, ALfloat out[3]) {
    // Only z flips: (1, 2, 3) becomes (1, 2, -3). Directions convert the same way as points.
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

} // namespace

// An early return destroys a half-built output, which is why the destructor tests context and
// device separately.
std::unique_ptr<AlOutput> AlOutput::openDevice(const std::string& name, std::string& error) {
    if (!alApi(error)) return nullptr;
    std::unique_ptr<AlOutput> out(new AlOutput());
    out->device_ = al().alcOpenDevice(name.empty() ? nullptr : name.c_str());
    if (!out->device_) {
        error = name.empty() ? "no audio output device" : "no audio output device '" + name + "'";
        return nullptr;
    }
    out->context_ = al().alcCreateContext(out->device_, nullptr);
    if (!out->setUp(error)) return nullptr;
    // The device may run at a rate of its own, so it is asked; if the query leaves 0, rate_ keeps
    // its default of 44100.
    ALCint rate = 0;
    al().alcGetIntegerv(out->device_, ALC_FREQUENCY, 1, &rate);
    if (rate > 0) out->rate_ = rate;
    return out;
}

std::unique_ptr<AlOutput> AlOutput::openLoopback(int sampleRate, std::string& error) {
    if (!alApi(error)) return nullptr;
    if (!al().alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "OpenAL has no loopback device";
        return nullptr;
    }
    auto openFn = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        al().alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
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
    // OpenAL reads the attributes as key and value pairs up to the closing 0, so new pairs go
    // before it.
    out->context_ = al().alcCreateContext(out->device_, attrs);
    if (!out->setUp(error)) return nullptr;
    return out;
}

bool AlOutput::setUp(std::string& error) {
    if (!context_) {
        error = "cannot create an OpenAL context";
        return false;
    }
    // The distance model and Doppler factor are context state: set before this call, they would
    // land on another output's context or on none.
    makeCurrent();
    // With the default roll-off of 1, gain is min / (min + (distance - min)): a minDistance of 2
    // heard from 4 away gives 0.5, and anything nearer than 2 plays at full gain.
    al().alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    al().alDopplerFactor(0); // nothing reports velocities; no pitch wobble from moving sources
    return true;
}

// Deletes only the sources in the free pool, so users hand theirs back first. Sources go before
// buffers, since OpenAL refuses to delete a buffer still attached to one, and the context goes
// before the device, which cannot close while it has contexts.
AlOutput::~AlOutput() {
    if (context_) {
        makeCurrent();
        for (unsigned s : freeSources_)
            al().alDeleteSources(1, &s);
        for (auto& [key, b] : buffers_)
            al().alDeleteBuffers(1, &b.id);
        al().alcMakeContextCurrent(nullptr);
        al().alcDestroyContext(context_);
    }
    if (device_) al().alcCloseDevice(device_);
}

void AlOutput::makeCurrent() {
    if (al().alcGetCurrentContext() != context_) al().alcMakeContextCurrent(context_);
}

bool AlOutput::connected() {
    // Without the extension a loss cannot be detected, so the device counts as connected; c starts
    // at 1 for the same answer if the query writes nothing.
    if (!al().alcIsExtensionPresent(device_, "ALC_EXT_disconnect")) return true;
    ALCint c = 1;
    al().alcGetIntegerv(device_, ALC_CONNECTED, 1, &c);
    return c != 0;
}

void AlOutput::render(float* out, int frames) {
    if (!loopback_ || frames <= 0) return;
    // Looked up once, at the first render in the process, and shared by all outputs. If it is not
    // found, `out` is left as the caller filled it.
    static auto renderFn = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        al().alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (renderFn) renderFn(device_, out, frames);
}

// A pooled source keeps its previous gain, pitch and position, so call setSource() before play().
unsigned AlOutput::newSource() {
    makeCurrent();
    if (!freeSources_.empty()) {
        const unsigned s = freeSources_.back();
        freeSources_.pop_back();
        return s;
    }
    // Clears any older error, so that the check below reports on alGenSources alone.
    al().alGetError();
    ALuint s = 0;
    al().alGenSources(1, &s);
    return al().alGetError() == AL_NO_ERROR ? s : 0;
}

void AlOutput::freeSource(unsigned source) {
    if (!source) return;
    makeCurrent();
    al().alSourceStop(source);
    // Detaching the buffer lets it be deleted later while the source waits in the pool.
    al().alSourcei(source, AL_BUFFER, 0);
    freeSources_.push_back(source);
}

void AlOutput::setSource(unsigned source, const SourceParams& p) {
    if (!source) return;
    makeCurrent();
    // A flat source sits on the listener in its own frame: no distance fall-off, no panning.
    ALfloat pos[3] = {0, 0, 0};
    if (p.spatial) toAl(p.position, pos);
    al().alSourcei(source, AL_SOURCE_RELATIVE, p.spatial ? AL_FALSE : AL_TRUE);
    al().alSourcefv(source, AL_POSITION, pos);
    al().alSourcef(source, AL_GAIN, p.gain);
    al().alSourcef(source, AL_PITCH, p.pitch);
    al().alSourcef(source, AL_REFERENCE_DISTANCE, p.minDistance);
    // Fall-off stops at 500 units: with a minDistance of 1 the gain never drops below 1/500.
    al().alSourcef(source, AL_MAX_DISTANCE, 500.0f);
    al().alSourcei(source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
}

// The key is a bare address, which a new clip may reuse after an old one dies. The weak pointer
// tells them apart: an expired entry is deleted and rebuilt, not returned. Needs the context to be
// current already.
unsigned AlOutput::bufferFor(const std::shared_ptr<AudioClip>& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end() && !it->second.clip.expired()) return it->second.id;
    if (it != buffers_.end()) {
        al().alDeleteBuffers(1, &it->second.id);
        buffers_.erase(it);
    }
    ALuint id = 0;
    al().alGenBuffers(1, &id);
    // alBufferData copies the samples and takes a size in bytes, two per sample, so a deferred
    // clip may drop its own copy afterwards.
    clip->handOver([&](const std::vector<int16_t>& s) {
        al().alBufferData(id, AL_FORMAT_MONO16, s.data(), static_cast<ALsizei>(s.size() * 2),
                          clip->sampleRate());
    });
    buffers_[clip.get()] = {clip, id};
    return id;
}

void AlOutput::play(unsigned source, const std::shared_ptr<AudioClip>& clip, double offsetSeconds) {
    if (!source || !clip || clip->sampleCount() == 0) return;
    makeCurrent();
    // OpenAL rejects a buffer change on a playing source, so it is stopped first.
    al().alSourceStop(source);
    al().alSourcei(source, AL_BUFFER, static_cast<ALint>(bufferFor(clip)));
    if (offsetSeconds > 0) al().alSourcef(source, AL_SEC_OFFSET, static_cast<float>(offsetSeconds));
    al().alSourcePlay(source);
}

void AlOutput::stop(unsigned source) {
    if (!source) return;
    makeCurrent();
    al().alSourceStop(source);
}

bool AlOutput::sourcePlaying(unsigned source) {
    if (!source) return false;
    makeCurrent();
    ALint state = 0;
    al().alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void AlOutput::setListener(Vec3 position, Vec3 forward, Vec3 up, float gain) {
    makeCurrent();
    ALfloat pos[3];
    toAl(position, pos);
    al().alListenerfv(AL_POSITION, pos);
    // OpenAL wants six floats here, forward first and then up.
    ALfloat orient[6];
    toAl(forward, orient);
    toAl(up, orient + 3);
    al().alListenerfv(AL_ORIENTATION, orient);
    al().alListenerf(AL_GAIN, gain);
}

void AlOutput::collectBuffers() {
    makeCurrent();
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second.clip.expired()) {
            al().alDeleteBuffers(1, &it->second.id);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace platform
