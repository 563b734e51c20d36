#pragma once

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"

#include <vector>

namespace platform {
class Animation;
}

// One delivery point: picks which of its customer figures waits there, makes the customer wave
// at and face an approaching rider, plays the reactions, and removes the point with a shower of
// coins once it has been served.
class Deliver : public platform::Behaviour {
public:
    bool Delivered = false;
    bool TriggerDelivery = true; // the thank-you is still to come
    platform::Ref<platform::SceneObject> Customer;
    platform::Ref<platform::SceneObject> Player; // the rider's vehicle
    platform::Vec3 LookAt{0};
    std::vector<platform::Ref<platform::SceneObject>> Customers; // at least two
    int CustRandomizer = 0;

    // The rider is called from this far away (metres).
    static constexpr float kCallDistance = 25;

    void CycleHit();
    void Reject();
    void ImDone();

    void start() override;
    void update() override;

    static void describe(platform::TypeInfo<Deliver>& t);

private:
    platform::Animation* customerAnimation() const;
    // The customer's clip player, looked up again only when the customer changes or the
    // player goes: every frame asks what it is playing.
    mutable platform::Ref<platform::SceneObject> animOf_;
    mutable platform::Ref<platform::Animation> anim_;
};
