#pragma once

namespace platform {

class Engine;
class SceneManager;

// Gives the engine its scene list, scene switching and prefabs (assets/prefabs/<name>.json,
// by name without regard to case). Comes before anything loads a scene or a prefab.
SceneManager& installScenes(Engine& engine);

} // namespace platform
