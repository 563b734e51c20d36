/*
 * Builds one scene twice, in Bullet's own world and in SteppedWorld, and compares the two bit for
 * bit after each of 240 steps. The twins share no state: each owns its dispatcher, broadphase,
 * solver, shapes and objects. Both get the same edits in the same order before the comparison, so
 * index i names the same object in both lists. An edit made to one twin alone would pair unlike
 * objects or let the poses drift apart.
 */
#include "platform/physics/BulletParts.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

using namespace platform;

namespace {

// The same objects in a plain Bullet world and in ours, changed alike step by step.
struct Twin {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    btBoxShape slab{btVector3(20, 0.5f, 20)};
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    btRigidBody* block = nullptr; // kinematic, moved by hand every step
    btRigidBody* first = nullptr; // the first tumbling box

    explicit Twin(bool stepped) {
        world = stepped ? std::make_unique<SteppedWorld>(&dispatcher, &broadphase, &solver, &config)
                        : std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase,
                                                                    &solver, &config);
        // Bullet then refreshes the bounds of active objects alone. Sleeping scenery keeps the
        // bounds it got when added, so its position has to be set before the add.
        world->setForceUpdateAllAabbs(false);
    }
    // Objects leave the world before the members go: `objects` is declared after `world` and so is
    // freed first, which would leave the world pointing at freed bodies.
    ~Twin() {
        for (auto& o : objects) {
            if (auto* b = btRigidBody::upcast(o.get()))
                world->removeRigidBody(b);
            else
                world->removeCollisionObject(o.get());
        }
    }
    // Resting scenery, asleep as the physics world adds it.
    btCollisionObject* scenery(btCollisionShape* shape, btVector3 at) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->getWorldTransform().setOrigin(at);
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        o->setActivationState(ISLAND_SLEEPING);
        world->addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter);
        objects.push_back(std::move(o));
        return objects.back().get();
    }
    btRigidBody* body(float mass, btVector3 at, bool kinematic = false) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) box.calculateLocalInertia(mass, inertia);
        auto b = std::make_unique<btRigidBody>(mass, nullptr, &box, inertia);
        b->getWorldTransform().setOrigin(at);
        if (kinematic)
            b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Bullet ignores an ordinary change of activation state on a body marked like this. The
        // mark comes before the add, which would otherwise put the massless block to sleep.
        b->forceActivationState(DISABLE_DEACTIVATION);
        world->addRigidBody(b.get());
        btRigidBody* out = b.get();
        objects.push_back(std::move(b));
        return out;
    }
    void remove(btCollisionObject* o) {
        world->removeCollisionObject(o);
        std::erase_if(objects, [o](const auto& p) { return p.get() == o; });
    }
};

// Compares bit patterns, so 0 and -0 count as different. The unused fourth component of Bullet's
// vectors is left out.
bool sameBits(const btTransform& a, const btTransform& b) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (std::bit_cast<uint32_t>(a.getBasis()[r][c]) !=
                std::bit_cast<uint32_t>(b.getBasis()[r][c]))
                return false;
    for (int i = 0; i < 3; ++i)
        if (std::bit_cast<uint32_t>(a.getOrigin()[i]) != std::bit_cast<uint32_t>(b.getOrigin()[i]))
            return false;
    return true;
}

// Boxes tumble onto scenery and a moving kinematic block while scenery comes and goes: our world
// steps them to the same bits as Bullet's own, with the same island fields on every object.
TEST(SteppedWorld, StepsAsBulletsOwnWorld) {
    Twin plain(false), ours(true);
    auto build = [](Twin& t) {
        t.scenery(&t.slab, {0, -0.5f, 0});
        for (int i = 0; i < 8; ++i)
            t.scenery(&t.box, {static_cast<float>(i * 3 - 10), 0.5f, 2});
        t.block = t.body(0, {-5, 0.5f, 0.3f}, true);
        for (int i = 0; i < 6; ++i) {
            btRigidBody* b =
                t.body(1, {static_cast<float>(i) * 0.7f - 2, 2.0f + static_cast<float>(i), 0.3f});
            if (i == 0) t.first = b;
        }
    };
    build(plain);
    build(ours);
    for (int step = 0; step < 240; ++step) {
        for (Twin* t : {&plain, &ours}) {
            btTransform pose = t->block->getWorldTransform();
            // At 0.03 a step the block goes from x = -5 to 2.2 over 240 steps, right through the
            // stretch from -2 to 1.5 where the boxes come down.
            pose.setOrigin(pose.getOrigin() + btVector3(0.03f, 0, 0));
            t->block->setWorldTransform(pose);
            if (step == 60) t->scenery(&t->box, {-1, 0.5f, 0.3f});
            // Index 0 is the slab, so index 3 is the row box built with i = 2, at x = -4. Later
            // objects move down one index in both twins.
            if (step == 120) t->remove(t->objects[3].get());
            if (step == 150) t->body(2, {1, 4, 0});
            t->world->stepSimulation(0.02f, 0, 0.02f);
        }
        ASSERT_EQ(plain.objects.size(), ours.objects.size());
        for (size_t i = 0; i < plain.objects.size(); ++i) {
            const btCollisionObject& a = *plain.objects[i];
            const btCollisionObject& b = *ours.objects[i];
            ASSERT_TRUE(sameBits(a.getWorldTransform(), b.getWorldTransform()))
                << "object " << i << " at step " << step;
            ASSERT_EQ(a.getIslandTag(), b.getIslandTag()) << i << " at " << step;
            ASSERT_EQ(a.getCompanionId(), b.getCompanionId()) << i << " at " << step;
            ASSERT_EQ(a.getActivationState(), b.getActivationState()) << i << " at " << step;
        }
    }
    // The boxes came to rest on the scenery rather than falling through it.
    const btVector3 rest = ours.first->getWorldTransform().getOrigin();
    // A box of half size 0.5 has its centre near 0.5 on the slab, 1.5 on one box and 2.5 on two,
    // so the bounds allow a small pile but neither sinking in nor hanging in the air.
    EXPECT_GT(rest.y(), 0.2f);
    EXPECT_LT(rest.y(), 3.0f);
}

} // namespace
