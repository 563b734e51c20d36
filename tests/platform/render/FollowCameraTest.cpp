#include "platform/render/FollowCamera.h"
#include "support/TestWorld.h"

#include <cmath>
#include <gtest/gtest.h>

namespace test {
namespace {

using platform::Vec3;

// A target circling fast (8 m/s on a 6 m circle) stays near the middle of the view, however
// slowly the camera eases round.
TEST(FollowCamera, KeepsAFastTurningTargetNearTheMiddle) {
    TestWorld world(false);
    auto& e = world.engine();
    platform::SceneObject* target = e.createObject("Target");
    platform::SceneObject* cam = e.createObject("Camera");
    auto* follow = cam->addComponent<platform::FollowCamera>();
    follow->target = platform::Ref<platform::Node>(&target->node());
    follow->rotationDamping = 1;
    follow->positionDamping = 1;
    world.step(2);
    float worst = 0;
    for (int i = 0; i < 240; ++i) {
        const float a = i / 60.0f * 8.0f / 6.0f; // radians
        target->node().setPositionAndRotation(
            {6 * std::sin(a), 0, 6 * std::cos(a)},
            platform::angleAxis(a * platform::kRad2Deg + 90, {0, 1, 0}));
        world.step(1);
        const Vec3 aim = glm::normalize(target->node().position() + Vec3(0, follow->lookHeight, 0) -
                                        cam->node().position());
        worst = std::max(worst, std::acos(std::min(1.0f, glm::dot(cam->node().forward(), aim))) *
                                    platform::kRad2Deg);
    }
    EXPECT_LE(worst, follow->maxAimOffset + 0.5f);
}

} // namespace
} // namespace test
