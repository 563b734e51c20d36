// Arbitrary bytes as a saved-progress file: opened (checked, moved aside or read), read and
// written once, as a start of the game would.
#include "FuzzSupport.h"

#include <filesystem>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::engine(); // the log is quiet
    static const std::string dir = "/tmp/cc-fuzz-progress-" + std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/progress.db";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    auto prefs = platform::Prefs::open(path);
    const int money = prefs->getInt("TotalMoney");
    prefs->getString("Sound", "On");
    prefs->setInt("TotalMoney", money / 2);
    return 0;
}
