/*
 * Sets up physics for an engine in one call, with the world as an engine module and the component
 * types registered by name.
 */
#include "platform/physics/Install.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeInfo.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheelContact.h"

namespace platform {

PhysicsWorld& installPhysics(Engine& engine) {
    // Collider::onEnable() looks this module up and does nothing when it is absent, so a collider
    // enabled before this call is not registered with the world.
    auto& world = engine.addModule<PhysicsWorld>(engine);
    TypeRegistry& types = engine.types();
    types.add<Rigidbody>("Rigidbody");
    types.add<BoxCollider>("BoxCollider");
    types.add<SphereCollider>("SphereCollider");
    types.add<CapsuleCollider>("CapsuleCollider");
    types.add<MeshCollider>("MeshCollider");
    types.add<WheelContact>("WheelContact");
    return world;
}

} // namespace platform
