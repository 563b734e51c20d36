// One fixed physics step of a four-wheel body driving over a ground mesh among 100 static
// colliders and 20 triggers: our wheel contacts on the engine's physics world, and, on the same
// world built directly in Bullet, Bullet's own ray-cast vehicle as the baseline.
#include "platform/app/CommandLine.h"
#include "platform/app/Host.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelContact.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <memory>
#include <vector>

using namespace platform;

namespace {

// Seconds per physics step, shared by both worlds; the 500 steps of a ride in rideBench make 10 s.
constexpr float kStep = 0.02f;
constexpr int kGrid = 20;          // ground quads per side
constexpr float kGroundSize = 400; // m
// Wheel positions relative to the vehicle. The pair at positive z must stay first, because the
// baseline marks wheels 0 and 1 as the front ones.
const Vec3 kWheelAt[4] = {{-0.6f, 0, 0.9f}, {0.6f, 0, 0.9f}, {-0.6f, 0, -0.9f}, {0.6f, 0, -0.9f}};

// The shared layout: a gently rolling ground grid, box obstacles and trigger volumes off the
// vehicle's straight path.
void groundMesh(std::vector<Vec3>& v, std::vector<int>& t) {
    // Cells are 400 / 20 = 20 m wide, and 21 x 21 vertices cover -200 to 200 on both axes. Heights
    // alternate between 0 and 0.2 like a chessboard.
    const float cell = kGroundSize / kGrid;
    for (int z = 0; z <= kGrid; ++z)
        for (int x = 0; x <= kGrid; ++x)
            v.push_back({-kGroundSize / 2 + x * cell, 0.2f * static_cast<float>((x + z) % 2),
                         -kGroundSize / 2 + z * cell});
    for (int z = 0; z < kGrid; ++z)
        for (int x = 0; x < kGrid; ++x) {
            // A row holds kGrid + 1 = 21 vertices. For z = 1, x = 2 this gives i = 23 and the
            // triangles 23, 44, 24 and 24, 44, 45. Both wind so that their normals point up; keep
            // that order when changing the indices.
            const int i = z * (kGrid + 1) + x;
            t.insert(t.end(), {i, i + kGrid + 1, i + 1, i + 1, i + kGrid + 1, i + kGrid + 2});
        }
}
// Ten columns at x = -54 to 54 and ten rows at z = -60 to 48; item 47 is at (30, 1, -12). The
// columns nearest the vehicle's line at x = 0 are at -6 and 6, which leaves 5 m free on each side
// of it with boxes 2 m wide.
Vec3 obstacleAt(int i) {
    return {static_cast<float>((i % 10) * 12 - 54), 1, static_cast<float>((i / 10) * 12 - 60)};
}
// Five columns at x = -24 to 24 and four rows at z = -60 to 30. The middle column has x = 0, the
// same as the vehicle's start, so these volumes must not push back.
Vec3 triggerAt(int i) {
    return {static_cast<float>((i % 5) * 12 - 24), 1, static_cast<float>((i / 5) * 30 - 60)};
}

// The scene built from the engine's own components. It offers step, speed, grounded and restart,
// the same four calls as BulletBaseline, because rideBench is a template over both. The raw
// pointers refer to things that belong to the engine and must not be used after it is gone.
struct OurWorld {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Host> host;
    PhysicsWorld* physics = nullptr;
    Rigidbody* body = nullptr;
    std::vector<WheelContact*> wheels;

    OurWorld() {
        Log::setStderr(false);
        engine = std::make_unique<Engine>(EngineConfig{"/nonexistent"});
        AppOptions options;
        options.headless = true;
        std::string error;
        host = installPlatform(*engine, options, error);
        physics = engine->module<PhysicsWorld>();
        std::vector<Vec3> v;
        std::vector<int> t;
        groundMesh(v, t);
        engine->createObject("Ground")->addComponent<MeshCollider>()->setTriangles(v, t);
        for (int i = 0; i < 100; ++i) {
            auto* o = engine->createObject("Box");
            o->node().setPosition(obstacleAt(i));
            o->addComponent<BoxCollider>()->setSize({2, 2, 2});
        }
        for (int i = 0; i < 20; ++i) {
            auto* o = engine->createObject("Zone");
            o->node().setPosition(triggerAt(i));
            auto* b = o->addComponent<BoxCollider>();
            b->setSize({4, 2, 4});
            b->setTrigger(true);
        }
        auto* car = engine->createObject("Car");
        car->node().setPosition({0, 1.0f, -150});
        // The box hangs on a child raised by 0.35, so the body's own origin stays level with the
        // wheel mounts. The baseline gets the same layout from a compound shape.
        auto* hull = engine->createObject("Hull", car);
        hull->node().setLocalPosition({0, 0.35f, 0});
        hull->addComponent<BoxCollider>()->setSize({1, 0.3f, 2});
        body = car->addComponent<Rigidbody>();
        body->setMass(200);
        for (Vec3 at : kWheelAt) {
            auto* o = engine->createObject("Wheel", car);
            o->node().setLocalPosition(at);
            auto* w = o->addComponent<WheelContact>();
            w->setRadius(0.3f);
            w->setSuspensionDistance(0.2f);
            w->setSpring(20000);
            w->setDamper(2000);
            w->setMass(10);
            // A torque of 30 at a radius of 0.3 is 100 N at the rim, the force the baseline
            // applies to each wheel. Change the two together.
            w->setMotorTorque(30);
            wheels.push_back(w);
        }
    }
    // Calls the physics module directly, so the rest of an engine frame is not timed.
    void step() { physics->fixedStep(*engine, kStep); }
    float speed() const { return glm::length(body->velocity()); }
    bool grounded() const {
        for (WheelContact* wc : wheels)
            if (!wc->isGrounded()) return false;
        return true;
    }
    void restart() {
        body->moveTo({0, 1.0f, -150}, Quat(1, 0, 0, 0));
        body->setVelocity({0, 0, 0});
    }
};

// The same layout built straight on Bullet. Bullet keeps plain pointers to what it is given, so
// member order matters: the parts the world uses come before it, and the shapes come before the
// bodies, which are therefore destroyed first.
struct BulletBaseline {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btTriangleMesh mesh;
    std::unique_ptr<btBvhTriangleMeshShape> groundShape;
    // Bullet takes half extents: (1, 1, 1) is the 2 x 2 x 2 box of OurWorld, (2, 1, 2) its 4 x 2 x
    // 4 zone and (0.5, 0.15, 1) its 1 x 0.3 x 2 hull.
    btBoxShape box{btVector3(1, 1, 1)}, zone{btVector3(2, 1, 2)}, hull{btVector3(0.5f, 0.15f, 1)};
    btCompoundShape chassisShape;
    std::vector<std::unique_ptr<btRigidBody>> statics;
    std::unique_ptr<btRigidBody> chassis;
    btRaycastVehicle::btVehicleTuning tuning;
    std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;

    BulletBaseline() {
        world.setGravity({0, -9.81f, 0});
        std::vector<Vec3> v;
        std::vector<int> t;
        groundMesh(v, t);
        for (size_t i = 0; i < t.size(); i += 3) {
            auto at = [&](size_t k) {
                const Vec3 p = v[static_cast<size_t>(t[i + k])];
                return btVector3(p.x, p.y, p.z);
            };
            mesh.addTriangle(at(0), at(1), at(2));
        }
        groundShape = std::make_unique<btBvhTriangleMeshShape>(&mesh, true);
        addStatic(groundShape.get(), {0, 0, 0}, false);
        for (int i = 0; i < 100; ++i)
            addStatic(&box, obstacleAt(i), false);
        for (int i = 0; i < 20; ++i)
            addStatic(&zone, triggerAt(i), true);
        chassisShape.addChildShape(btTransform(btQuaternion::getIdentity(), {0, 0.35f, 0}), &hull);
        btVector3 inertia;
        // Without this the construction info would carry zero inertia, which Bullet treats as a
        // body that cannot rotate.
        chassisShape.calculateLocalInertia(200, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(200, nullptr, &chassisShape, inertia);
        info.m_startWorldTransform.setOrigin({0, 1.0f, -150});
        chassis = std::make_unique<btRigidBody>(info);
        // Bullet puts slow bodies to sleep; a sleeping chassis would leave little to time.
        chassis->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(chassis.get());
        raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
        vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis.get(), raycaster.get());
        // Axis indices for right, up and forward: x, y and z.
        vehicle->setCoordinateSystem(0, 1, 2);
        world.addAction(vehicle.get());
        for (int i = 0; i < 4; ++i) {
            const Vec3 at = kWheelAt[i];
            // The reference points into the vehicle's wheel array, which may move when the next
            // wheel is added, so it is used within this pass and not kept.
            auto& w = vehicle->addWheel({at.x, at.y, at.z}, {0, -1, 0}, {-1, 0, 0}, 0.2f, 0.3f,
                                        tuning, i < 2);
            // Bullet multiplies the stiffness by the chassis mass, so 100 x 200 kg matches the
            // spring of 20000 in OurWorld.
            w.m_suspensionStiffness = 100;
            w.m_wheelsDampingRelaxation = 2.3f;
            w.m_wheelsDampingCompression = 4.4f;
            w.m_frictionSlip = 1.0f;
            // Set once: the force stays on the wheel until it is changed, so step does not repeat
            // it.
            vehicle->applyEngineForce(100, i);
        }
    }
    // Bullet's vehicle only drives on rigid bodies, so the statics are zero-mass bodies.
    void addStatic(btCollisionShape* shape, Vec3 at, bool trigger) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
        info.m_startWorldTransform.setOrigin({at.x, at.y, at.z});
        auto o = std::make_unique<btRigidBody>(info);
        // The flag is added to the existing ones, since replacing them would lose the static flag
        // that zero mass has set.
        if (trigger)
            o->setCollisionFlags(o->getCollisionFlags() |
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world.addRigidBody(o.get());
        statics.push_back(std::move(o));
    }
    ~BulletBaseline() {
        // The vehicle and the bodies are declared after the world and so die before it. They have
        // to be taken out here, or the world's destructor would reach freed objects.
        world.removeAction(vehicle.get());
        world.removeRigidBody(chassis.get());
        for (auto& o : statics)
            world.removeRigidBody(o.get());
    }
    // With zero substeps allowed, Bullet makes exactly one step of the given length and carries no
    // remainder into the next call.
    void step() { world.stepSimulation(kStep, 0, kStep); }
    float speed() const { return chassis->getLinearVelocity().length(); }
    bool grounded() const {
        for (int i = 0; i < vehicle->getNumWheels(); ++i)
            if (!vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact) return false;
        return true;
    }
    void restart() {
        chassis->setCenterOfMassTransform(
            btTransform(btQuaternion::getIdentity(), {0, 1.0f, -150}));
        chassis->setLinearVelocity({0, 0, 0});
    }
};

// Steps a world that rides a vehicle along the ground, putting it back at the start every
// 10 s (before the ground ends), outside the timing. The reported speed is the one reached
// at the end of a whole ride from rest, so it does not depend on how many steps the run
// made; a vehicle that is not on the ground and rolling then fails the benchmark, which
// would otherwise time something else.
template <class World> void rideBench(benchmark::State& state, World& w) {
    for (int i = 0; i < 100; ++i) // settled and rolling
        w.step();
    int n = 0;
    float speed = w.speed();
    bool grounded = w.grounded();
    for (auto _ : state) {
        w.step();
        if (++n % 500 == 0) {
            state.PauseTiming();
            // Speed and contact are read before restart, which sets the velocity to zero and lifts
            // the vehicle to its starting height.
            speed = w.speed();
            grounded = w.grounded();
            w.restart();
            state.ResumeTiming();
        }
    }
    // A run of fewer than 500 steps has not taken a reading in the loop, so the present state is
    // used: after 300 timed steps that is 400 steps from the start, counting the warm-up.
    if (n < 500) {
        speed = w.speed();
        grounded = w.grounded();
    }
    state.counters["speed"] = speed;
    if (!grounded || speed < 1) state.SkipWithError("the vehicle is not on the ground and rolling");
}

void BM_WheelContactsStep(benchmark::State& state) {
    OurWorld w;
    rideBench(state, w);
}
BENCHMARK(BM_WheelContactsStep)->Unit(benchmark::kMicrosecond);

void BM_BulletRaycastVehicleStep(benchmark::State& state) {
    BulletBaseline b;
    rideBench(state, b);
}
BENCHMARK(BM_BulletRaycastVehicleStep)->Unit(benchmark::kMicrosecond);

} // namespace
