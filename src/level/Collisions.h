#pragma once

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"

#include <cstdint>
#include <map>

namespace platform {
class Collider;
class Text;
} // namespace platform

// The rider vehicle's side of the level: cool zones ("CoolPoint" triggers) bring the ice cream
// back to cold, delivery points ("DeliverPoint" triggers) serve and pay when the rider has all
// but stopped inside, trees ("Tree") shed leaves when hit and customers stagger.
class Collisions : public platform::Behaviour {
public:
    platform::Ref<platform::Text> NoteText;   // "Ice cream already melted"
    platform::Ref<platform::Text> MoneyFloat; // "+100$"
    platform::Ref<platform::Text> GreetText;  // "WOW"

    // Below this speed (world units per second) inside a delivery point the customer is served.
    static constexpr float kServeSpeed = 2;

    void CoolDown();
    void HideNote();
    void HideFloatMoney();

    void start() override;
    void onTriggerEnter(platform::Collider& other) override;
    void onTriggerStay(platform::Collider& other) override;
    void onTriggerExit(platform::Collider& other) override;
    void onCollisionEnter(const platform::Collision& collision) override;

    static void describe(platform::TypeInfo<Collisions>& t);

private:
    void deliver(platform::Collider& trigger);
    // The vehicle has several colliders; a trigger counts as entered when the first of them
    // goes in and as left when the last comes out, and is handled once per physics step.
    std::map<uint64_t, int> inside_;
    std::map<uint64_t, double> handledAt_;
};
