// Arbitrary bytes as an animator controller file (the clips it names come from the assets),
// played by an animator for some frames with its parameters pushed about.
#include "FuzzSupport.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/SceneObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nlohmann::json doc;
    if (!fuzz::parse(data, size, doc)) return 0;
    platform::Engine& engine = fuzz::engine();
    std::string error;
    auto controller =
        platform::AnimatorController::fromJson("Fuzz", doc, engine.resources(), error);
    if (!controller) return 0;
    platform::SceneObject* rider = engine.createObject("Rider");
    engine.createObject("LegL", engine.createObject("Body", rider));
    auto* animator = rider->addComponent<platform::Animator>();
    animator->controller = platform::Asset<platform::AnimatorController>("Fuzz", controller);
    for (int frame = 0; frame < 12; ++frame) {
        // Every parameter gets every kind of value in turn: the controller decides which fit.
        for (const auto& p : controller->parameters()) {
            animator->setBool(p.name, frame % 2);
            animator->setInteger(p.name, frame - 6);
            animator->setFloat(p.name, frame * 0.7f - 3);
            if (frame % 3 == 0) animator->setTrigger(p.name);
        }
        animator->speed = frame < 8 ? 1.0f : -2.0f;
        engine.frame(1.0f / 30.0f);
    }
    engine.destroyNow(rider);
    return 0;
}
