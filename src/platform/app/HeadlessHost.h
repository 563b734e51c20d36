#pragma once

#include "platform/app/Host.h"

namespace platform {

// No window: frames follow one another as fast as they can be computed.
class HeadlessHost : public Host {
public:
    bool beginFrame(Engine&) override { return true; }
    void endFrame(Engine&) override {}
    float measuredFrameTime() override { return 1.0f / 60.0f; }
};

} // namespace platform
