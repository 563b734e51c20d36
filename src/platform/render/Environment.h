#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeInfo.h"

namespace platform {

// Sky gradient, ambient light and fog of the scene; the first active one counts.
class Environment : public Behaviour {
public:
    Color skyTop{0.33f, 0.58f, 0.90f, 1};
    Color skyHorizon{0.82f, 0.90f, 0.97f, 1};
    Color ground{0.55f, 0.52f, 0.46f, 1}; // ambient from below
    float ambient = 0.45f;                // strength of the sky/ground ambient
    bool fog = true;
    Color fogColor{0.80f, 0.88f, 0.96f, 1};
    float fogStart = 40, fogEnd = 160; // metres

    static void describe(TypeInfo<Environment>& t) {
        t.field("skyTop", &Environment::skyTop)
            .field("skyHorizon", &Environment::skyHorizon)
            .field("ground", &Environment::ground)
            .field("ambient", &Environment::ambient)
            .field("fog", &Environment::fog)
            .field("fogColor", &Environment::fogColor)
            .field("fogStart", &Environment::fogStart)
            .field("fogEnd", &Environment::fogEnd);
    }
};

} // namespace platform
