#pragma once

#include "common/Bicycles.h"
#include "common/RotateTyte.h"
#include "frontend/FrontendCommon.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/core/Ref.h"
#include "platform/core/Resources.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <array>
#include <vector>

// The bicycle carousel: shows the five bicycles one at a time, sells the locked ones for the
// money earned in levels and goes on to the level grid with an owned one. The shown bicycle
// stands at x = 0; a change sends it out to the left while the next rides in from the parking
// place on the right, rider pedalling and tyres turning while it moves.
class VehicleSel : public platform::Behaviour {
public:
    template <class T> using Ref = platform::Ref<T>;

    // Per bicycle: the carousel item, its rider, its crank and its two tyre spinners.
    Ref<platform::SceneObject> Vehicle1, Vehicle2, Vehicle3, Vehicle4, Vehicle5;
    Ref<platform::Animator> Player1, Player2, Player3, Player4, Player5;
    Ref<platform::Animation> Peddle1, Peddle2, Peddle3, Peddle4, Peddle5;
    Ref<RotateTyte> Player1Tyre1, Player1Tyre2, Player2Tyre1, Player2Tyre2, Player3Tyre1,
        Player3Tyre2, Player4Tyre1, Player4Tyre2, Player5Tyre1, Player5Tyre2;
    Ref<platform::Image> CycleSpecs;                          // the shown bicycle's card
    std::vector<platform::Asset<platform::Sprite>> SpecsTexs; // one card per bicycle
    Ref<platform::Image> NextBtn, PrevBtn, ContinueBtn, BuyBtn, Lock;
    Ref<platform::Image> Title, StoreBtn, HomeBtn, Cash; // nothing reads them
    static int CurrentVehicle; // 1 whenever this screen opens; the level's player set-up reads it
    Ref<platform::Text> MoneyAvail, PriceLable;
    Ref<platform::Text> Notice; // scene: why BUY did nothing

    static constexpr int kBicycles = kBicycleCount;
    // World x on the carousel: the shown place, where a leaving bicycle is sent to the parking
    // place, and the parking place itself (off-screen right).
    static constexpr float kShownX = 0;
    static constexpr float kParkBelowX = -4.746948f;
    static constexpr float kParkX = 11.69412f;
    static constexpr float kLeaveNextX = -5.236481f;       // a bicycle leaving on Next
    static constexpr float kLeavePrevX = -8.963989f;       // a bicycle leaving on Previous
    static constexpr float kMovingBelowX = -0.2f;          // left of this a bicycle is in motion
    static constexpr float kLeaveTime = 2, kEnterTime = 3; // s
    static constexpr float kInputLock = 2;                 // s between carousel changes
    static constexpr float kContinueDelay = 1;             // s before the level grid opens

    void start() override;
    void update() override;

    void _NextBtn();
    void _PrevBtn();
    void _BuyBtn();
    void _ContinueBtn();
    void _StoreBtn();
    void _HomeBtn();
    void ActivateInput();

    // What BUY says when `missing` coins are short.
    static std::string NotEnoughCoins(int missing);
    // The price of bicycle k (2..5); 0 for bicycle 1 or a number out of range.
    int price(int k) const;
    bool canChange() const { return CanChange; }
    int curIndex() const { return CurIndex; }
    // Font size of the money and price texts on a screen this many pixels wide.
    static float labelFontSize(float screenWidth);
    // The width of the reference layout the text is drawn in (1280 without a canvas).
    static float referenceWidth(const platform::Text& t);

    static void describe(platform::TypeInfo<VehicleSel>& t);

private:
    bool CanChange = false;
    int CurIndex = 1;
    bool leaving_ = false; // Continue was pressed: the choice stands
    frontend::Notice notice_;

    void CheckCycleStatus(int index);
    void VehicleMoveInc();
    void VehicleMoveDec();
    void StartAnimPlayer(int k);
    void StopAnimPlayer(int k);
    void setMotion(int k, bool on);
    void LevelSelection();
    void showCard();
    void change(int by);
    platform::SceneObject* vehicle(int k) const;
};
