#include "RideWorld.h"
#include "platform/physics/RayQuery.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <chrono>

using namespace platform;

namespace {

// One fixed step of the ridden bicycle: its controller's step routines, then the physics step.
void BM_RiddenBicycleFixedStep(benchmark::State& state) {
    RideWorld w;
    if (!w.checkSetUp(state, "before the steps")) return;
    for (auto _ : state) {
        w.car->fixedUpdate();
        w.physics->fixedStep(*w.engine, 0.02f);
        w.keepOnCourse(state);
    }
    w.report(state);
    w.checkSetUp(state, "after the steps");
}
BENCHMARK(BM_RiddenBicycleFixedStep)->Unit(benchmark::kMicrosecond);

// Baseline in the same run: the physics step alone on the same ride; the controller still
// runs between the steps (not timed), or the bicycle would coast to a stop and fall over.
void BM_CourseFixedStepNoController(benchmark::State& state) {
    RideWorld w;
    if (!w.checkSetUp(state, "before the steps")) return;
    for (auto _ : state) {
        w.car->fixedUpdate();
        const auto t0 = std::chrono::steady_clock::now();
        w.physics->fixedStep(*w.engine, 0.02f);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        w.keepOnCourse(state);
    }
    w.report(state);
    w.checkSetUp(state, "after the steps");
}
BENCHMARK(BM_CourseFixedStepNoController)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A whole headless frame of the course while riding (controller, physics, UI, no drawing).
void BM_RideTestFrame(benchmark::State& state) {
    RideWorld w;
    if (!w.checkSetUp(state, "before the frames")) return;
    FrameCosts costs;
    w.engine->reportFrameCosts(&costs);
    for (auto _ : state) {
        w.engine->frame(0.02f);
        w.keepOnCourse(state);
    }
    w.engine->reportFrameCosts(nullptr);
    w.report(state);
    reportFrameCosts(state, *w.engine, costs);
    w.checkSetUp(state, "after the frames");
}
BENCHMARK(BM_RideTestFrame)->Unit(benchmark::kMicrosecond);

// The bicycle's four wheel rays on the course, as its alignment casts them every frame: through
// the grid of scenery the world keeps, the same again answered from the hits the grid kept (as
// the wheel contacts' rays of the next step are), through a walk of Bullet's trees, and (the
// baseline in the same run) through Bullet's own world ray test. Fails unless every ray finds
// the ground, and the kept way unless it answered from the kept hits.
enum class RayWay { Grid, Kept, TreeWalk, Bullet };
void BM_WheelRays(benchmark::State& state, RayWay way) {
    RideWorld w;
    if (!w.checkSetUp(state, "before the rays")) return;
    btCollisionWorld& bw = w.physics->bulletWorld();
    auto& broadphase = *static_cast<btDbvtBroadphase*>(bw.getBroadphase());
    WorldRays grid(bw);
    struct Ray {
        btVector3 from, to;
    };
    std::vector<Ray> rays;
    for (auto* r : {&w.car->Wheel_FL, &w.car->Wheel_FR, &w.car->Wheel_RL, &w.car->Wheel_RR}) {
        const WheelContact& c = *r->get();
        const Vec3 o = c.node().transformPoint(c.center());
        const float length = (c.suspensionDistance() + c.radius()) * c.node().lossyScale().y;
        rays.push_back({toBt(o), toBt(o - c.node().up() * length)});
    }
    int64_t hits = 0;
    for (auto _ : state) {
        if (way == RayWay::Grid) grid.changed(); // as after a step: every ray cast anew
        for (const Ray& r : rays) {
            btCollisionWorld::ClosestRayResultCallback cb(r.from, r.to);
            cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
            if (way == RayWay::Grid || way == RayWay::Kept) grid.cast(r.from, r.to, cb);
            if (way == RayWay::TreeWalk) castRayThroughWorld(broadphase, r.from, r.to, cb);
            if (way == RayWay::Bullet) bw.rayTest(r.from, r.to, cb);
            hits += cb.hasHit();
        }
    }
    state.counters["rays_hit"] = static_cast<double>(hits) / static_cast<double>(rays.size()) /
                                 static_cast<double>(state.iterations());
    if (hits != static_cast<int64_t>(rays.size()) * state.iterations())
        state.SkipWithError("a wheel ray missed the ground");
    const bool kept = grid.reuses() + rays.size() >= rays.size() * state.iterations();
    if (way == RayWay::Kept && !kept) state.SkipWithError("the kept hits were not used");
}
BENCHMARK_CAPTURE(BM_WheelRays, Grid, RayWay::Grid)->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(BM_WheelRays, Kept, RayWay::Kept)->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(BM_WheelRays, TreeWalk, RayWay::TreeWalk)->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(BM_WheelRays, Bullet, RayWay::Bullet)->Unit(benchmark::kNanosecond);

} // namespace
