#pragma once
// Reading the game's log in tests that run the binary.
#include <string>
#include <vector>

namespace test {

// The scenes the log says were loaded, in order ("scene 'NAME' loaded in ...").
inline std::vector<std::string> scenesLoaded(const std::string& log) {
    std::vector<std::string> out;
    const std::string mark = "scene '";
    for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
        const size_t end = log.find('\'', at + mark.size());
        if (end != std::string::npos && log.compare(end, 8, "' loaded") == 0)
            out.push_back(log.substr(at + mark.size(), end - at - mark.size()));
    }
    return out;
}

} // namespace test
