/*
 * Turns the physics callbacks of the object holding the GameManager into cooling, sales and
 * contact effects. Entering a cool zone starts a repeating CoolDown(), while a delivery point is
 * tried on entry and again on each stay callback, until deliver() finds the body slow enough.
 * inside_ counts the overlaps with each trigger and handledAt_ holds the physics time of its last
 * attempt. Notes and money texts are hidden by delayed calls.
 */
#include "level/Collisions.h"

#include "common/PrefKeys.h"
#include "common/Saturating.h"
#include "level/Deliver.h"
#include "level/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/KeyValueStore.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <glm/geometric.hpp>

using namespace platform;

namespace {

// Index in the upper half, generation in the lower, so a collider that takes over an old index
// under a new generation gets its own key.
uint64_t key(const Collider& c) {
    return (static_cast<uint64_t>(c.id().index) << 32) | c.id().generation;
}

struct Payment {
    int minColdLevel; // paid from this coldness up
    int amount;
    const char* money;
    bool greet; // "WOW"
    const char* effect;
};
// Highest first; below the last row the ice cream has melted.
constexpr Payment kPayments[] = {
    {81, 100, "+100$", true, "SuperPart"},
    {51, 80, "+80$", true, "WowPart"},
    {41, 50, "+50$", false, "NotBadPart"},
};

} // namespace

void Collisions::describe(TypeInfo<Collisions>& t) {
    t.CC_FIELD(Collisions, NoteText)
        .CC_FIELD(Collisions, MoneyFloat)
        .CC_FIELD(Collisions, GreetText)
        .CC_METHOD(Collisions, CoolDown)
        .CC_METHOD(Collisions, HideNote)
        .CC_METHOD(Collisions, HideFloatMoney);
}

void Collisions::start() {
    // Sales are summed in the preferences, so the total left by an earlier level has to be cleared
    // here.
    engine().prefs().setInt(PrefKeys::TodaySale, 0);
}

// ---------------------------------------------------------------- cool zones

void Collisions::onTriggerEnter(Collider& other) {
    // Only the first overlap with a trigger acts; further ones just raise the count. After two
    // entries, one exit leaves the count at 1 and the bicycle still counts as inside.
    if (inside_[key(other)]++ > 0) return;
    if (other.object()->compareTag("CoolPoint")) {
        Log::info("Entered into Cool Zone");
        // Each zone entered adds a repeat of its own: overlapping zones cool faster.
        engine().invokeEvery(*this, "CoolDown", 0, 0.1f);
    } else if (other.object()->compareTag("DeliverPoint")) {
        deliver(other);
    }
}

void Collisions::onTriggerExit(Collider& other) {
    auto it = inside_.find(key(other));
    if (it == inside_.end()) return;
    if (--it->second > 0) return;
    inside_.erase(it);
    handledAt_.erase(key(other));
    if (other.object()->compareTag("CoolPoint")) {
        engine().cancelInvoke(*this, "CoolDown");
        Log::info("Exited From Cool Zone");
        if (auto* gm = getComponent<GameManager>())
            if (Image* alert = gm->CoolingDown.get()) alert->setEnabled(false);
    }
}

void Collisions::CoolDown() {
    auto* gm = getComponent<GameManager>();
    // Called every 0.1 s, so one zone gives ten points a second: from 70 to the cap of 100 takes
    // about three seconds.
    if (!gm || gm->ColdLevel >= 100) return;
    ++gm->ColdLevel;
    if (Image* alert = gm->CoolingDown.get()) alert->setEnabled(true);
    // The two alerts share one place: the melting one gives way now, not a frame later.
    if (Image* melting = gm->FreezeNow.get()) melting->setEnabled(false);
}

// ---------------------------------------------------------------- deliveries

void Collisions::onTriggerStay(Collider& other) {
    if (other.object()->compareTag("DeliverPoint")) deliver(other);
}

void Collisions::deliver(Collider& trigger) {
    double& last = handledAt_[key(trigger)];
    const double now = engine().time().fixedTime;
    // Entry and stay callbacks can both arrive in one physics step; the first uses up the step for
    // this trigger, even if it is turned away further down.
    if (last == now) return;
    last = now;
    SceneObject& point = *trigger.object();
    Rigidbody* body = getComponent<Rigidbody>();
    // Riding through at speed sells nothing. The point is not marked, so a later step can still
    // serve it once the body is below kServeSpeed.
    if (!body || glm::length(body->velocity()) >= kServeSpeed) return;
    Log::error("Deliver" + point.name());

    auto* spot = point.getComponent<Deliver>();
    auto* gm = getComponent<GameManager>();
    if (!spot || !gm) return;
    // Once the level has its result nobody is served: the panel has counted the sales and the
    // money has been paid in (a bicycle rolling on after the clock ran out used to sell).
    if (gm->LevelCompleted || gm->LevelFailed) return;

    // Meets the lowest payment row, which starts at 41.
    if (gm->ColdLevel <= 40) {
        Text* note = NoteText.get();
        // While the note is showing, the refusal is not repeated; HideNote() ends that after two
        // seconds, and a rider still waiting there can be refused again.
        if (note && note->enabled()) return;
        if (note) {
            note->text = "Ice cream already melted";
            note->setEnabled(true);
        }
        spot->Reject();
        engine().invoke(*this, "HideNote", 2);
        return;
    }
    // Stay callbacks go on after the sale, so this flag is what keeps a point from paying twice. A
    // refusal above leaves it unset, so the rider can cool the ice cream and come back.
    if (spot->Delivered) return;
    spot->Delivered = true;
    ++gm->SalesFinihed;

    const Payment* pay = &kPayments[2];
    // The rows run from highest to lowest, so the first match is the best price: a coldness of 65
    // misses 81, meets 51 and pays 80.
    for (const Payment& p : kPayments)
        if (gm->ColdLevel >= p.minColdLevel) {
            pay = &p;
            break;
        }
    KeyValueStore& prefs = engine().prefs();
    prefs.setInt(PrefKeys::TodaySale,
                 saturatingAdd(prefs.getInt(PrefKeys::TodaySale), pay->amount));
    if (Text* money = MoneyFloat.get()) {
        money->text = pay->money;
        money->setEnabled(true);
    }
    if (pay->greet)
        if (Text* greet = GreetText.get()) greet->text = "WOW";
    engine().invoke(*this, "HideFloatMoney", 2);
    // The sale is already recorded here, so a level without the effect object loses only the
    // particles and logs an error.
    if (SceneObject* fx = engine().find(pay->effect)) {
        if (auto* ps = fx->getComponent<ParticleSystem>()) ps->Play();
    } else {
        Log::error(std::string("Collisions: the level has no active effect object ") + pay->effect);
    }
}

void Collisions::HideNote() {
    if (Text* note = NoteText.get()) note->setEnabled(false);
}

void Collisions::HideFloatMoney() {
    if (Text* money = MoneyFloat.get()) money->setEnabled(false);
}

// ---------------------------------------------------------------- contacts

void Collisions::onCollisionEnter(const Collision& collision) {
    SceneObject* other = collision.otherObject();
    if (!other) return;
    if (other->compareTag("Tree")) {
        if (auto* leaves = other->getComponentInChildren<ParticleSystem>()) {
            leaves->Play();
            Log::info("Falling Leaves");
        }
    } else if (other->compareTag("Customer")) {
        // The contact is with the customer's own object, while the Deliver component is looked up
        // on its parent.
        if (SceneObject* parent = other->parent())
            if (auto* spot = parent->getComponent<Deliver>()) spot->CycleHit();
    }
}
