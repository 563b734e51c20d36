#pragma once

namespace platform {

class Engine;
class PhysicsWorld;

// Adds the physics world and the body, collider and wheel-contact types.
PhysicsWorld& installPhysics(Engine& engine);

} // namespace platform
