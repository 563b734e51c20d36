// Arbitrary bytes as a material file; the textures it names come from the assets.
#include "FuzzSupport.h"
#include "platform/render/Material.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nlohmann::json doc;
    if (!fuzz::parse(data, size, doc)) return 0;
    platform::Material material;
    platform::readMaterial(material, doc, nullptr, &fuzz::engine().resources());
    return 0;
}
