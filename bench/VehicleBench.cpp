#include "RideWorld.h"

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

} // namespace
