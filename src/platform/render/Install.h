#pragma once

#include <memory>

namespace platform {

class Engine;
class RenderBackend;
class RenderModule;

// Adds the renderer drawing through `backend` (a NullBackend in tests), the drawable types,
// and the loaders of textures, sprites and materials from the assets folder.
RenderModule& installRender(Engine& engine, std::shared_ptr<RenderBackend> backend);

} // namespace platform
