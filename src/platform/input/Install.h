#pragma once

namespace platform {

class Engine;
class Input;

// Adds the input module (its poll opens every frame, so it comes first) and key bindings.
Input& installInput(Engine& engine);

} // namespace platform
