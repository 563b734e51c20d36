// Arbitrary bytes as scenes/list.json.
#include "FuzzSupport.h"
#include "platform/scene/SceneManager.h"

// Loads the parsed JSON into a SceneManager made for this input alone, on the engine all inputs
// share.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nlohmann::json doc;
    if (!fuzz::parse(data, size, doc)) return 0;
    platform::SceneManager scenes(fuzz::engine());
    scenes.loadList(doc, "fuzz");
    return 0;
}
