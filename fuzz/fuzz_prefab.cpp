// Arbitrary bytes as a prefab file, instantiated as the scene loader does.
#include "FuzzSupport.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/SceneLoader.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::Prefab prefab;
    prefab.name = "Fuzz";
    prefab.file = "fuzz";
    if (!fuzz::parse(data, size, prefab.root)) return 0;
    std::vector<std::unique_ptr<platform::SceneObject>> built;
    platform::SceneLoader(fuzz::engine()).buildPrefab(prefab, built);
    return 0;
}
