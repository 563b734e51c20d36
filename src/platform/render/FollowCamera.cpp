/*
 * Holds its node behind and above a target, then limits how far the eased view may turn away from
 * it. The jump and the late update share one routine and differ only in the blend weights they
 * pass, where 1 arrives at once. Without a target the node stays put.
 */
#include "platform/render/FollowCamera.h"

#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>

namespace platform {

void FollowCamera::describe(TypeInfo<FollowCamera>& t) {
    t.CC_FIELD(FollowCamera, target)
        .CC_FIELD(FollowCamera, distance)
        .CC_FIELD(FollowCamera, height)
        .CC_FIELD(FollowCamera, lookHeight)
        .CC_FIELD(FollowCamera, positionDamping)
        .CC_FIELD(FollowCamera, rotationDamping)
        .CC_FIELD(FollowCamera, maxAimOffset)
        .method("Snap", &FollowCamera::snap);
}

void FollowCamera::start() {
    snap();
}

void FollowCamera::snap() {
    follow(1, 1);
}

void FollowCamera::lateUpdate() {
    const float dt = engine().time().deltaTime;
    // Exponential easing does not depend on frame rate: at damping 5, 0.1 s leaves e^-0.5, about
    // 61%, of the gap to a still target, in one step or two.
    follow(1 - std::exp(-positionDamping * dt), 1 - std::exp(-rotationDamping * dt));
}

void FollowCamera::follow(float positionBlend, float rotationBlend) {
    Node* t = target.get();
    if (!t) return;
    Vec3 back = t->forward();
    back.y = 0;
    if (glm::length(back) < 1e-4f) back = worldForward();
    back = glm::normalize(back);
    const Vec3 wanted = t->position() - back * distance + worldUp() * height;
    const Vec3 pos = glm::mix(node().position(), wanted, positionBlend);
    const Vec3 aim = t->position() + worldUp() * lookHeight - pos;
    if (glm::length(aim) < 1e-4f) return;
    const Vec3 aimDir = glm::normalize(aim);
    const Quat want = lookRotation(aimDir);
    Quat rot = glm::slerp(node().rotation(), want, rotationBlend);
    // Pull the eased view back toward the target when it lags too far behind.
    const float off =
        std::acos(std::clamp(glm::dot(rot * worldForward(), aimDir), -1.0f, 1.0f)) * kRad2Deg;
    // With off at 12 and a limit of 3 the blend is 0.25, leaving 3 degrees; the second test
    // prevents a division by zero under a negative limit.
    if (off > maxAimOffset && off > 1e-4f)
        rot = glm::slerp(want, rot, std::max(maxAimOffset, 0.0f) / off);
    node().setPositionAndRotation(pos, rot);
}

} // namespace platform
