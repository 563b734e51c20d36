// Arbitrary bytes as an animator controller file; the clips it names come from the assets.
#include "FuzzSupport.h"
#include "platform/anim/AnimatorController.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nlohmann::json doc;
    if (!fuzz::parse(data, size, doc)) return 0;
    std::string error;
    platform::AnimatorController::fromJson("Fuzz", doc, fuzz::engine().resources(), error);
    return 0;
}
