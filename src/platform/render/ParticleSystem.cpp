/*
 * Simulates one particle effect on the CPU. Enabling and disabling add it to and remove it from
 * the render module's list, while Play, Stop and the end of a cycle change a separate playing
 * state. Each step moves and ages the living particles, drops the dead, and only then, while
 * playing, emits from bursts and the steady rate, both limited by maxParticles.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/render/RenderModule.h"

#include <algorithm>
#include <cmath>

namespace platform {

void ParticleSystem::describe(TypeInfo<ParticleSystem>& t) {
    t.CC_FIELD(ParticleSystem, playOnAwake)
        .CC_FIELD(ParticleSystem, loop)
        .CC_FIELD(ParticleSystem, duration)
        .CC_FIELD(ParticleSystem, rate)
        .CC_FIELD(ParticleSystem, bursts)
        .CC_FIELD(ParticleSystem, lifetime)
        .CC_FIELD(ParticleSystem, speed)
        .CC_FIELD(ParticleSystem, spread)
        .CC_FIELD(ParticleSystem, radius)
        .CC_FIELD(ParticleSystem, gravity)
        .CC_FIELD(ParticleSystem, startColor)
        .CC_FIELD(ParticleSystem, endColor)
        .CC_FIELD(ParticleSystem, startSize)
        .CC_FIELD(ParticleSystem, endSize)
        .CC_FIELD(ParticleSystem, maxParticles)
        .CC_FIELD(ParticleSystem, additive)
        .CC_METHOD(ParticleSystem, Play)
        .CC_METHOD(ParticleSystem, Stop)
        .CC_METHOD(ParticleSystem, Clear);
}

void ParticleSystem::awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::onEnable() {
    if (auto* r = engine().module<RenderModule>()) r->particles.add(this);
}

void ParticleSystem::onDisable() {
    if (auto* r = engine().module<RenderModule>()) r->particles.remove(this);
}

void ParticleSystem::Play() {
    playing_ = true;
    cycleTime_ = 0;
    emitDebt_ = 0;
    nextBurst_ = 0;
}

void ParticleSystem::Stop() {
    playing_ = false;
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::emit(int count) {
    const Vec3 origin = node().position();
    const Quat rot = node().rotation();
    // At 180 degrees the cap is the whole sphere, and at 0 each particle leaves straight along
    // local up; at 25, cosT runs from about 0.906 to 1.
    const float maxTilt = std::clamp(spread, 0.0f, 180.0f) * kDeg2Rad;
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // Uniform over the cone's cap around local up.
        const float cosT = 1 - random_.value01() * (1 - std::cos(maxTilt));
        const float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
        const float phi = random_.value01() * 6.2831853f;
        const Vec3 dir = rot * Vec3(sinT * std::cos(phi), cosT, sinT * std::sin(phi));
        Vec3 offset(0);
        if (radius > 0)
            offset = Vec3(random_.range(-1.0f, 1.0f), random_.range(-1.0f, 1.0f),
                          random_.range(-1.0f, 1.0f)) *
                     radius;
        // A lifetime of 1.5 gives lives of 1.2 to 1.5 seconds, so particles born together do not
        // all vanish in one step.
        particles_.push_back(
            {origin + offset, dir * speed, 0, lifetime * random_.range(0.8f, 1.0f)});
    }
}

void ParticleSystem::simulate(float dt, float share) {
    if (dt <= 0) return;
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * 9.81f * dt;
        p.position += p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.life; }),
                     particles_.end());
    if (!playing_) return;
    const float before = cycleTime_;
    cycleTime_ += dt;
    // The bursts must be in ascending time, since the first one still ahead ends the scan;
    // nextBurst_ keeps one from firing twice in a cycle.
    for (; nextBurst_ < bursts.size(); ++nextBurst_) {
        if (bursts[nextBurst_].x > cycleTime_) break;
        if (bursts[nextBurst_].x >= before || before == 0) {
            // A lighter tier still shows every burst, with at least one particle.
            const float n = bursts[nextBurst_].y * share;
            emit(static_cast<int>(share < 1 ? std::ceil(n) : n));
        }
    }
    // Fractions carry over: rate 10, share 0.5 and dt 0.05 add 0.25, so about every fourth step
    // emits one. The debt is paid even when the cap stops emit, so no backlog builds up.
    emitDebt_ += rate * share * dt;
    const int n = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(n);
    emit(n);
    if (cycleTime_ >= duration) {
        if (loop) {
            // Keeps the overshoot: 2.01 in a cycle of 2 seconds goes on from 0.01. The floor keeps
            // a zero duration from making fmod return NaN.
            cycleTime_ = std::fmod(cycleTime_, std::max(duration, 1e-3f));
            nextBurst_ = 0;
        } else {
            playing_ = false;
        }
    }
}

} // namespace platform
