/*
 * Draws one of the customer figures at random when the point starts, then chooses each frame
 * between two acts. While the point is unserved and the rider is near, the figure turns to the
 * rider and plays its call. Once Delivered has been set from outside, it plays a single thank-you
 * and schedules ImDone, which throws the coins, sounds the payment and switches the point off. A
 * hit clip holds back both acts, a reject clip only the call.
 */
#include "level/Deliver.h"

#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <glm/geometric.hpp>

using namespace platform;

void Deliver::describe(TypeInfo<Deliver>& t) {
    t.CC_FIELD(Deliver, Delivered)
        .CC_FIELD(Deliver, TriggerDelivery)
        .CC_FIELD(Deliver, Customer)
        .CC_FIELD(Deliver, Player)
        .CC_FIELD(Deliver, LookAt)
        .CC_FIELD(Deliver, Customers)
        .CC_FIELD(Deliver, CustRandomizer)
        .CC_METHOD(Deliver, CycleHit)
        .CC_METHOD(Deliver, Reject)
        .CC_METHOD(Deliver, ImDone);
}

// Gives null when there is no customer or it has no Animation. A failed lookup is not remembered
// as an answer: the next call searches again.
Animation* Deliver::customerAnimation() const {
    SceneObject* c = Customer.get();
    if (!c) return nullptr;
    Animation* a = anim_.get();
    if (animOf_.get() != c || !a || a->destroyRequested()) {
        a = c->getComponent<Animation>();
        animOf_ = c;
        anim_ = a;
    }
    return a;
}

void Deliver::start() {
    Delivered = false;
    TriggerDelivery = true;
    // All figures are hidden first, so whichever the scene left active, only the drawn one shows.
    for (auto& c : Customers)
        if (SceneObject* o = c.get()) o->setActive(false);
    CustRandomizer = engine().random().range(0, 2);
    if (CustRandomizer < static_cast<int>(Customers.size())) {
        Customer = Customers[CustRandomizer];
        if (SceneObject* o = Customer.get()) o->setActive(true);
    } else {
        Log::error("Deliver: " + object()->name() + " needs two customer figures");
        Customer.reset();
    }
}

void Deliver::update() {
    SceneObject* customer = Customer.get();
    if (!customer) return;
    SceneObject* player = Player.get();
    const bool calling =
        player && !Delivered &&
        glm::distance(node().position(), player->node().position()) < kCallDistance;
    const bool thanking = Delivered && TriggerDelivery;
    // What the customer plays matters only to a rider in reach or a thank-you due: most points
    // are far away most of the time, and are not asked.
    if (!calling && !thanking) return;
    static const std::string kCycleHit = "CycleHit", kReject = "Reject";
    Animation* anim = customerAnimation();
    const bool hit = anim && anim->isPlaying(kCycleHit);

    if (calling && !hit && !(anim && anim->isPlaying(kReject))) {
        if (anim) anim->play("Call");
        const Vec3 p = player->node().position();
        // The target takes the figure's own height, so a rider 2 units higher up does not tip the
        // customer backwards.
        LookAt = Vec3(p.x, customer->node().position().y, p.z);
        const Vec3 toward = LookAt - customer->node().position();
        // Turning about the vertical axis only; a rider standing on the figure gives no heading.
        if (glm::length(toward) > 1e-3f)
            customer->node().setRotation(lookRotation(glm::normalize(toward)));
    }

    // A delivery made during a hit keeps TriggerDelivery set, so the thank-you comes on a later
    // frame. Clearing the flag here keeps ImDone from being scheduled again on every frame of the
    // 0.6 second wait.
    if (thanking && !hit) {
        engine().invoke(*this, "ImDone", 0.6f);
        if (anim) anim->play("Appreciate");
        TriggerDelivery = false;
    }
}

void Deliver::CycleHit() {
    if (Animation* anim = customerAnimation()) anim->play("CycleHit");
}

void Deliver::Reject() {
    if (Animation* anim = customerAnimation()) anim->play("Reject");
}

void Deliver::ImDone() {
    Engine& e = engine();
    // Without a customer there is no place for the coins, but the sound and the removal still
    // follow.
    if (SceneObject* customer = Customer.get()) {
        if (SceneObject* coins =
                e.instantiate("CoinPart", customer->node().position(), customer->node().rotation()))
            e.destroy(coins, 0.5f);
    }
    // The payment is the rider's own news: heard at full strength, not from the customer.
    if (auto clip = e.resources().load<AudioClip>("COINS"))
        if (auto* audio = AudioModule::of(e)) audio->playFlat(clip, 1);
    object()->setActive(false);
}
