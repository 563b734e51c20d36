#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeInfo.h"

#include <vector>

namespace platform {

// A particle effect: emits along the object's up axis in a cone, simulated in world space.
class ParticleSystem : public Behaviour {
public:
    bool playOnAwake = true;
    bool loop = true;
    float duration = 2;       // seconds of emission per cycle
    float rate = 10;          // particles per second
    std::vector<Vec2> bursts; // (time into the cycle, count)
    float lifetime = 1.5f;    // seconds
    float speed = 3;          // metres per second at birth
    float spread = 25;        // cone half-angle, degrees
    float radius = 0;         // birth sphere, metres
    float gravity = 0;        // multiples of 9.81 m/s^2, downward
    Color startColor{1, 1, 1, 1}, endColor{1, 1, 1, 0};
    float startSize = 0.3f, endSize = 0.1f; // metres
    int maxParticles = 200;
    bool additive = false;

    static void describe(TypeInfo<ParticleSystem>& t);
    void awake() override;
    void onEnable() override;
    void onDisable() override;

    void Play();
    void Stop(); // stops emitting; living particles fade out
    void Clear();
    bool isPlaying() const { return playing_; }
    bool isAlive() const { return playing_ || !particles_.empty(); }

    struct Particle {
        Vec3 position, velocity;
        float age, life;
    };
    const std::vector<Particle>& particles() const { return particles_; }
    // Advances the simulation (the render module calls this once per frame).
    // Emits `share` of the particles asked for (a weak device's tier draws fewer).
    void simulate(float dt, float share = 1);

private:
    void emit(int count);
    std::vector<Particle> particles_;
    bool playing_ = false;
    float cycleTime_ = 0, emitDebt_ = 0;
    size_t nextBurst_ = 0;
    Random random_{7};
};

} // namespace platform
