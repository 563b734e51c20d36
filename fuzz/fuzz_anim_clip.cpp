// Arbitrary bytes as an animation clip file, played on a small figure: the times a player
// asks for (ends, past them, backwards, not a number) pose every track.
#include "FuzzSupport.h"
#include "platform/anim/AnimationClip.h"
#include "platform/core/SceneObject.h"

#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nlohmann::json doc;
    if (!fuzz::parse(data, size, doc)) return 0;
    std::string error;
    auto clip = platform::AnimationClip::fromJson("Fuzz", doc, error);
    if (!clip) return 0;
    platform::Engine& engine = fuzz::engine();
    platform::SceneObject* root = engine.createObject("Rider");
    platform::SceneObject* body = engine.createObject("Body", root);
    engine.createObject("LegL", body);
    platform::AnimationClip::Binding binding;
    clip->bind(root->node(), binding);
    const float length = clip->length();
    const float times[] = {
        0,       length * 0.37f, length, length * 2.5f,
        -length, 1e30f,          -1e30f, std::numeric_limits<float>::quiet_NaN()};
    for (float t : times)
        clip->apply(root->node(), platform::AnimationClip::wrapTime(clip->wrap(), t, length).time,
                    binding);
    engine.destroyNow(root);
    return 0;
}
