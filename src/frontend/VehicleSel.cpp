/*
 * Lets the player browse the bicycles, buy locked ones and go on to the level grid. A step goes
 * through change(), which saves the selection, refreshes the lock and price, starts the slide and
 * shuts input until ActivateInput(). CurIndex and the stored SelectedCycle hold the same number,
 * and the slide methods read the stored one. Meanwhile update() watches the bicycles' positions to
 * stop their animation on arrival and to park those that have left. Bicycles are numbered from 1,
 * the tables from 0.
 */
#include "frontend/VehicleSel.h"

#include "common/PrefKeys.h"
#include "frontend/FrontendCommon.h"
#include "platform/core/Engine.h"
#include "platform/core/KeyValueStore.h"
#include "platform/scene/SceneManager.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"

#include <cmath>

// Static, so one value is shared by all instances and outlasts the scene; start() sets it to 1.
int VehicleSel::CurrentVehicle = 0;

namespace {

using V = VehicleSel;
using TyreRef = platform::Ref<RotateTyte>;

// In these four tables row k - 1 belongs to bicycle k. The rows must keep the same order in all of
// them, or one bicycle would move with another's rider, cranks or tyres.
constexpr platform::Ref<platform::SceneObject> V::*kVehicles[] = {
    &V::Vehicle1, &V::Vehicle2, &V::Vehicle3, &V::Vehicle4, &V::Vehicle5};
constexpr platform::Ref<platform::Animator> V::*kRiders[] = {&V::Player1, &V::Player2, &V::Player3,
                                                             &V::Player4, &V::Player5};
constexpr platform::Ref<platform::Animation> V::*kCranks[] = {&V::Peddle1, &V::Peddle2, &V::Peddle3,
                                                              &V::Peddle4, &V::Peddle5};
constexpr TyreRef V::*kTyres[][2] = {{&V::Player1Tyre1, &V::Player1Tyre2},
                                     {&V::Player2Tyre1, &V::Player2Tyre2},
                                     {&V::Player3Tyre1, &V::Player3Tyre2},
                                     {&V::Player4Tyre1, &V::Player4Tyre2},
                                     {&V::Player5Tyre1, &V::Player5Tyre2}};

// Scene references may be unset, so null is passed over here and callers need no test of their
// own.
void enable(platform::Behaviour* b, bool on) {
    if (b) b->setEnabled(on);
}

void setObjectActive(platform::Image* image, bool on) {
    if (image) image->object()->setActive(on);
}

// Guards the k - 1 lookups: 0 would otherwise read in front of a table.
bool inRange(int k) {
    return k >= 1 && k <= VehicleSel::kBicycles;
}

} // namespace

float VehicleSel::referenceWidth(const platform::Text& t) {
    const platform::Canvas* c = t.object()->getComponentInParent<platform::Canvas>();
    // A label outside any canvas is sized as if the reference were 1280 wide.
    return c ? c->referenceResolution.x : 1280.0f;
}

// For a width of 1280 this is 38.4, rounded to 38; for 1920 it is 57.6, rounded to 58.
float VehicleSel::labelFontSize(float screenWidth) {
    // Nearest whole number, halves to even (the default rounding mode).
    return std::nearbyint(screenWidth * 0.03f);
}

// Null for a number out of range as well as for an unset reference, so callers check just the
// result.
platform::SceneObject* VehicleSel::vehicle(int k) const {
    return inRange(k) ? (this->*kVehicles[k - 1]).get() : nullptr;
}

// The first bicycle has no price: 0 is returned for it and for numbers outside the range, without
// asking bicycle().
int VehicleSel::price(int k) const {
    return k >= 2 && k <= kBicycles ? bicycle(k).price : 0;
}

void VehicleSel::start() {
    platform::KeyValueStore& prefs = engine().prefs();
    // Makes the first bicycle owned from the first visit on; a status already stored is left
    // alone.
    if (prefs.getInt(PrefKeys::CycleStatusKey(1)) == 0)
        prefs.setInt(PrefKeys::CycleStatusKey(1), 1);
    // The size the labels have on the reference screen: the canvas scales it with the rest of
    // the layout (sized from the real screen, it was scaled twice and left its box).
    for (platform::Text* t : {MoneyAvail.get(), PriceLable.get()})
        if (t) t->fontSize = labelFontSize(referenceWidth(*t));
    // Set before CheckCycleStatus(), which looks up the owned flag through CurIndex and not
    // through its argument.
    CurIndex = 1;
    CheckCycleStatus(1);
    // Each visit begins at the first bicycle, so the selection from an earlier visit is replaced.
    prefs.setInt(PrefKeys::SelectedCycle, 1);
    CanChange = true;
    // Tyres, riders and cranks all begin switched off; change() or the position checks in update()
    // set them going.
    for (auto& pair : kTyres)
        for (auto tyre : pair)
            enable((this->*tyre).get(), false);
    CurrentVehicle = 1;
    for (int k = 1; k <= kBicycles; ++k) {
        enable((this->*kRiders[k - 1]).get(), false);
        enable((this->*kCranks[k - 1]).get(), false);
    }
}

void VehicleSel::update() {
    platform::KeyValueStore& prefs = engine().prefs();
    if (MoneyAvail) MoneyAvail->text = std::to_string(prefs.getInt(PrefKeys::TotalMoney));
    notice_.update(engine());
    // At the first bicycle Previous is off and at the last one Next is, worked out afresh every
    // frame from CurIndex.
    if (NextBtn) NextBtn->setEnabled(CurIndex != kBicycles);
    if (PrevBtn) PrevBtn->setEnabled(CurIndex != 1);
    for (int k = 1; k <= kBicycles; ++k)
        if (platform::SceneObject* v = vehicle(k)) {
            const float x = v->node().position().x;
            // An exact comparison: a bicycle even slightly short of kShownX is still sliding and
            // must keep its animation.
            if (x == kShownX) StopAnimPlayer(k);
            if (x < kMovingBelowX) StartAnimPlayer(k);
        }
    // A separate pass, so that the animation checks above see where each bicycle slid to before
    // any is moved to the parking place. One exactly at kParkBelowX stays where it is.
    for (int k = 1; k <= kBicycles; ++k)
        if (platform::SceneObject* v = vehicle(k); v && v->node().position().x < kParkBelowX)
            v->node().setPosition({kParkX, 0, 0});
}

// The index argument serves only to treat bicycle 1 as owned whatever is stored. The flag and the
// price come from CurIndex, so callers must update that first.
void VehicleSel::CheckCycleStatus(int index) {
    const bool owned = engine().prefs().getInt(PrefKeys::CycleStatusKey(CurIndex)) != 0;
    if (owned || index == 1) {
        if (Lock) Lock->setEnabled(false);
        if (PriceLable) PriceLable->text.clear();
        setObjectActive(BuyBtn.get(), false);
        setObjectActive(ContinueBtn.get(), true);
        return;
    }
    if (PriceLable) PriceLable->text = "Cost :$" + std::to_string(price(CurIndex));
    if (Lock) Lock->setEnabled(true);
    setObjectActive(BuyBtn.get(), true);
    // SelectedCycle already names a locked bicycle while it is being looked at, so Continue stays
    // hidden until it is owned.
    setObjectActive(ContinueBtn.get(), false);
}

void VehicleSel::change(int by) {
    platform::KeyValueStore& prefs = engine().prefs();
    // From bicycle 1 a step of -1 gives 0, which is refused below before any sound or write.
    const int next = prefs.getInt(PrefKeys::SelectedCycle) + by;
    // The end buttons hide at the ends; a call that slips past them still stays in the table.
    if (!CanChange || !inRange(next)) return;
    frontend::PlayClickSound(engine());
    // Written before the slide starts, because VehicleMoveInc() and VehicleMoveDec() read the new
    // number back to tell which bicycle enters.
    prefs.setInt(PrefKeys::SelectedCycle, next);
    CurIndex = next;
    CheckCycleStatus(CurIndex);
    if (by > 0)
        VehicleMoveInc();
    else
        VehicleMoveDec();
    // Further steps are refused for kInputLock, so a second slide cannot begin on bicycles that
    // have just been sent off. The string is the name under which describe() registers the method.
    CanChange = false;
    engine().invoke(*this, "ActivateInput", kInputLock);
    showCard();
}

void VehicleSel::_NextBtn() {
    change(+1);
}

void VehicleSel::_PrevBtn() {
    change(-1);
}

void VehicleSel::showCard() {
    // For bicycle 3 this is index 2. A CurIndex of 0 would wrap to a huge number and fail the size
    // test below; a list that is too short leaves the previous card up.
    const size_t i = static_cast<size_t>(CurIndex - 1);
    if (CycleSpecs && i < SpecsTexs.size()) CycleSpecs->setSprite(SpecsTexs[i]);
}

// The stored selection is already the new bicycle: with 3 stored, 2 slides out to kLeaveNextX
// while 3 slides in. Below 2 there is no earlier neighbour to send away.
void VehicleSel::VehicleMoveInc() {
    const int k = engine().prefs().getInt(PrefKeys::SelectedCycle);
    if (k < 2 || k > kBicycles) return;
    StartAnimPlayer(k - 1);
    StartAnimPlayer(k);
    if (auto* out = vehicle(k - 1))
        platform::tween::moveXY(engine(), out, {kLeaveNextX, 0}, kLeaveTime)
            .setEase(platform::Ease::SineOut);
    if (auto* in = vehicle(k))
        platform::tween::moveXY(engine(), in, {kShownX, 0}, kEnterTime)
            .setEase(platform::Ease::SineOut);
}

// The mirror of VehicleMoveInc(): with 2 stored, 3 slides out to kLeavePrevX and 2 comes in. The
// last number is refused because k + 1 would not exist.
void VehicleSel::VehicleMoveDec() {
    const int k = engine().prefs().getInt(PrefKeys::SelectedCycle);
    if (k < 1 || k > kBicycles - 1) return;
    StartAnimPlayer(k);
    StartAnimPlayer(k + 1);
    if (auto* in = vehicle(k))
        platform::tween::moveXY(engine(), in, {kShownX, 0}, kEnterTime)
            .setEase(platform::Ease::SineOut);
    if (auto* out = vehicle(k + 1))
        platform::tween::moveXY(engine(), out, {kLeavePrevX, 0}, kLeaveTime)
            .setEase(platform::Ease::SineOut);
}

// Switches both tyres, the rider and the cranks together, so no part runs on while the rest stand
// still.
void VehicleSel::setMotion(int k, bool on) {
    if (!inRange(k)) return;
    for (auto tyre : kTyres[k - 1])
        enable((this->*tyre).get(), on);
    enable((this->*kRiders[k - 1]).get(), on);
    enable((this->*kCranks[k - 1]).get(), on);
}

void VehicleSel::StartAnimPlayer(int k) {
    setMotion(k, true);
}

void VehicleSel::StopAnimPlayer(int k) {
    setMotion(k, false);
}

void VehicleSel::_BuyBtn() {
    platform::KeyValueStore& prefs = engine().prefs();
    const std::string key = PrefKeys::CycleStatusKey(CurIndex);
    // Only a locked bicycle is for sale: paying twice for one would lose money.
    if (CurIndex < 2 || !inRange(CurIndex) || prefs.getInt(key) != 0) return;
    const int money = prefs.getInt(PrefKeys::TotalMoney);
    const int cost = price(CurIndex);
    if (money < cost) {
        // The notice gives the shortfall: with 1200 coins and a cost of 3000 it asks for 1800
        // more. Having exactly the cost is enough to buy.
        notice_.show(engine(), Notice.get(), NotEnoughCoins(cost - money));
        return;
    }
    {
        // Paid and owned, or neither: never the money gone and the bicycle still locked.
        platform::KeyValueStore::Batch together(prefs);
        prefs.setInt(PrefKeys::TotalMoney, money - cost);
        prefs.setInt(key, 1);
    }
    // Reads the new owned flag, which hides the lock and the price and puts Continue in place of
    // Buy.
    CheckCycleStatus(CurIndex);
}

std::string VehicleSel::NotEnoughCoins(int missing) {
    return "You need " + std::to_string(missing) + " more coins: get them in the STORE";
}

void VehicleSel::_ContinueBtn() {
    // The choice is made: Next or Previous in the second before the level grid would select a
    // bicycle without riding through its owned check.
    leaving_ = true;
    CanChange = false;
    frontend::PlayClickSound(engine());
    // The scene change waits for kContinueDelay, so this component goes on updating in the
    // meantime.
    engine().invoke(*this, "LevelSelection", kContinueDelay);
}

void VehicleSel::LevelSelection() {
    engine().scenes().loadScene("LevelSelection");
}

void VehicleSel::_StoreBtn() {
    engine().scenes().loadScene("Store");
}

void VehicleSel::_HomeBtn() {
    engine().scenes().loadScene("Menu");
}

void VehicleSel::ActivateInput() {
    // A call left waiting by an earlier step may arrive after Continue was pressed; leaving_ keeps
    // it from opening input again.
    CanChange = !leaving_;
}

// The numbered fields are registered from the tables under built names: k = 2 gives "Vehicle2",
// "Player2", "Peddle2", "Player2Tyre1" and "Player2Tyre2". Reordering a table row would therefore
// also bind these names to other members.
void VehicleSel::describe(platform::TypeInfo<VehicleSel>& t) {
    for (int k = 1; k <= kBicycles; ++k) {
        const std::string n = std::to_string(k);
        t.field("Vehicle" + n, kVehicles[k - 1])
            .field("Player" + n, kRiders[k - 1])
            .field("Peddle" + n, kCranks[k - 1])
            .field("Player" + n + "Tyre1", kTyres[k - 1][0])
            .field("Player" + n + "Tyre2", kTyres[k - 1][1]);
    }
    t.CC_FIELD(V, CycleSpecs)
        .CC_FIELD(V, SpecsTexs)
        .CC_FIELD(V, NextBtn)
        .CC_FIELD(V, PrevBtn)
        .CC_FIELD(V, ContinueBtn)
        .CC_FIELD(V, BuyBtn)
        .CC_FIELD(V, Lock)
        .CC_FIELD(V, Title)
        .CC_FIELD(V, StoreBtn)
        .CC_FIELD(V, HomeBtn)
        .CC_FIELD(V, Cash)
        .CC_FIELD(V, MoneyAvail)
        .CC_FIELD(V, PriceLable)
        .CC_FIELD(V, Notice)
        .CC_FIELD(V, CanChange)
        .CC_FIELD(V, CurIndex)
        .CC_METHOD(V, _NextBtn)
        .CC_METHOD(V, _PrevBtn)
        .CC_METHOD(V, _BuyBtn)
        .CC_METHOD(V, _ContinueBtn)
        .CC_METHOD(V, _StoreBtn)
        .CC_METHOD(V, _HomeBtn)
        .CC_METHOD(V, ActivateInput)
        .CC_METHOD(V, LevelSelection);
}
