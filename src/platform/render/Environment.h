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
        t.CC_FIELD(Environment, skyTop)
            .CC_FIELD(Environment, skyHorizon)
            .CC_FIELD(Environment, ground)
            .CC_FIELD(Environment, ambient)
            .CC_FIELD(Environment, fog)
            .CC_FIELD(Environment, fogColor)
            .CC_FIELD(Environment, fogStart)
            .CC_FIELD(Environment, fogEnd);
    }
};

} // namespace platform
