#pragma once

#include <string>

namespace platform {

class Engine;

// Every registered component type, by name, with its scene fields (kind and default value)
// and its named methods, as Markdown: what `--list-types` prints and docs/components.md holds.
std::string listTypes(Engine& engine);

} // namespace platform
