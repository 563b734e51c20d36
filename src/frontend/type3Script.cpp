/*
 * Runs two timer-driven loops that start sets going and that do not wait for each other. scaleOut
 * and scaleIn schedule one another for the icon, while moveTo1 to moveTo4 form a ring: each step
 * tweens one side of the lap and schedules the next after that side's duration. The steps share
 * posX, posY and sparkMoveSpeed, so start fills these before the first step.
 */
#include "frontend/type3Script.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/tween/Tween.h"

#include <sstream>

// The lap about (posX, posY): x from posX - kLeft to posX + kRight, y from posY + kLow to
// posY + kHigh (world units).
namespace {
constexpr float kLeft = 1.18f, kRight = 1.13f, kLow = 0.48f, kHigh = 1.25f;
constexpr float kBelow = 0.9f; // posY sits this far below the object
constexpr float kPulse = 0.5f; // s per half of the icon's pulse
} // namespace

void type3Script::start() {
    const platform::Vec3 p = node().position();
    posX = p.x;
    // Taken once, so the lap stays put if the object moves later. Measured from the object's y it
    // spans 0.48 - 0.9 = -0.42 to 1.25 - 0.9 = 0.35.
    posY = p.y - kBelow;
    std::ostringstream s;
    s << "pos::" << posX << "::" << posY;
    platform::Log::info(s.str());
    scaleOut();
    sparkMoveSpeed = 1;
    moveTo1();
}

void type3Script::scaleOut() {
    // Scheduled outside the null check, so the pair keeps alternating even without an icon.
    engine().invoke(*this, "scaleIn", kPulse);
    if (MGIcon)
        platform::tween::scaleXY(engine(), MGIcon.get(), {0.7f, 0.7f}, kPulse)
            .setEase(platform::Ease::Linear);
}

void type3Script::scaleIn() {
    engine().invoke(*this, "scaleOut", kPulse);
    if (MGIcon)
        platform::tween::scaleXY(engine(), MGIcon.get(), {1, 1}, kPulse)
            .setEase(platform::Ease::Linear);
}

void type3Script::moveBoth(bool alongX, float to1, float to2, float duration) {
    auto move = [&](platform::SceneObject* o, float to) {
        if (!o) return;
        (alongX ? platform::tween::moveX(engine(), o, to, duration)
                : platform::tween::moveY(engine(), o, to, duration))
            .setEase(platform::Ease::Linear);
    };
    move(type3Spark1.get(), to1);
    move(type3Spark2.get(), to2);
}

// The sparks head for opposite x ends here and in moveTo3 but share one y in the steps between,
// which makes them circle opposite ways.
void type3Script::moveTo1() {
    moveBoth(true, posX - kLeft, posX + kRight, sparkMoveSpeed);
    engine().invoke(*this, "moveTo2", sparkMoveSpeed);
}

void type3Script::moveTo2() {
    // Short sides take half as long: 1 + 0.5 + 1 + 0.5 = 3 s a lap.
    moveBoth(false, posY + kLow, posY + kLow, 0.5f * sparkMoveSpeed);
    engine().invoke(*this, "moveTo3", 0.5f * sparkMoveSpeed);
}

void type3Script::moveTo3() {
    moveBoth(true, posX + kRight, posX - kLeft, sparkMoveSpeed);
    engine().invoke(*this, "moveTo4", sparkMoveSpeed);
}

void type3Script::moveTo4() {
    moveBoth(false, posY + kHigh, posY + kHigh, 0.5f * sparkMoveSpeed);
    engine().invoke(*this, "moveTo1", 0.5f * sparkMoveSpeed);
}

void type3Script::describe(platform::TypeInfo<type3Script>& t) {
    t.CC_FIELD(type3Script, type3Spark1)
        .CC_FIELD(type3Script, type3Spark2)
        .CC_FIELD(type3Script, MGIcon)
        .CC_FIELD(type3Script, sparkMoveSpeed)
        .CC_FIELD(type3Script, posX)
        .CC_FIELD(type3Script, posY)
        .CC_METHOD(type3Script, scaleIn)
        .CC_METHOD(type3Script, scaleOut)
        .CC_METHOD(type3Script, moveTo1)
        .CC_METHOD(type3Script, moveTo2)
        .CC_METHOD(type3Script, moveTo3)
        .CC_METHOD(type3Script, moveTo4);
}
