// Arbitrary bytes as an --input script.
#include "FuzzSupport.h"
#include "platform/input/InputScript.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<platform::ScriptEvent> events;
    platform::parseInputScript(fuzz::text(data, size), "fuzz", events);
    return 0;
}
