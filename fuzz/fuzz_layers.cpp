// Arbitrary bytes as layers.json.
#include "FuzzSupport.h"
#include "platform/core/Layers.h"

// Parses the bytes as JSON and loads the result into a fresh Layers; unparsable input stops early.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nlohmann::json doc;
    if (!fuzz::parse(data, size, doc)) return 0;
    platform::Layers layers;
    layers.load(doc, "fuzz");
    return 0;
}
