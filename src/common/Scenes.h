#pragma once

#include <string>

// The levels' scenes are "Level" and their number; the front end's one of that start is not.
inline bool isLevelScene(const std::string& scene) {
    return scene.rfind("Level", 0) == 0 && scene != "LevelSelection";
}
