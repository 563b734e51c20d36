// Arbitrary bytes as an animation clip file.
#include "FuzzSupport.h"
#include "platform/anim/AnimationClip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nlohmann::json doc;
    if (!fuzz::parse(data, size, doc)) return 0;
    std::string error;
    platform::AnimationClip::fromJson("Fuzz", doc, error);
    return 0;
}
