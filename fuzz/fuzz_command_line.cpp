// Arbitrary bytes as a command line (arguments split at newlines), with the game's flags; the
// --pref entries it sets are written to a store as a start would.
#include "FuzzSupport.h"
#include "game/GameFlags.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args{"cone-courier"};
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    args.push_back(current);
    std::vector<const char*> argv;
    for (const auto& a : args)
        argv.push_back(a.c_str());
    platform::AppOptions options;
    if (!platform::parseCommandLine(static_cast<int>(argv.size()), argv.data(), options,
                                    gameFlags())
             .empty())
        return 0;
    platform::KeyValueStore& prefs = fuzz::engine().prefs();
    for (const auto& [key, value] : options.prefs)
        prefs.setString(key, value);
    return 0;
}
