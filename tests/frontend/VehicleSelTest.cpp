/*
 * Plays the bicycle choice screen mostly as a player would, by tapping its buttons, and reads the
 * outcome from the saved preferences, the labels, the lock image and the places of the bicycles.
 * Ownership and money are usually seeded in the preferences before the scene opens, and the same
 * keys are read back after the taps. Time passes only when a test steps it, so tests that browse
 * must step past the two-second lock between moves or the next tap is ignored. Several tests open
 * the scene once per case, and must then undo the ownership an earlier case left behind.
 */
#include "frontend/FrontendFixture.h"

#include "common/PrefKeys.h"
#include "frontend/VehicleSel.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using platform::Image;
using platform::Text;
using platform::Vec2;

namespace {

class VehicleSelTest : public FrontendTest {
protected:
    // The helpers look their object up again on each call, so they still work after a test reopens
    // the scene.
    VehicleSel* sel() { return component<VehicleSel>("VehicleSel"); }
    std::string price() { return component<Text>("PriceLable")->text; }
    // A missing object counts as not shown, so a false result alone does not prove that the name
    // exists in the scene.
    bool shown(const std::string& name) {
        platform::SceneObject* o = world.find(name);
        return o && o->activeInHierarchy();
    }
    bool lockShown() { return component<Image>("Lock")->enabled(); }
    // The position is read from Vehicle<k> but the animation from Player<k>; k runs from 1 to 5.
    float x(int k) { return world.find("Vehicle" + std::to_string(k))->node().position().x; }
    bool moving(int k) {
        return component<platform::Animator>("Player" + std::to_string(k))->enabled();
    }
    void next() { tap("NextBtn"); }
    void prev() { tap("PrevBtn"); }
};

TEST_F(VehicleSelTest, FirstVisitOwnsBicycleOneAndPricesTheRest) {
    open("VehicleSel");
    EXPECT_EQ(prefs().getInt(PrefKeys::CycleStatusKey(1)), 1);
    EXPECT_EQ(prefs().getInt(PrefKeys::SelectedCycle), 1);
    EXPECT_EQ(VehicleSel::CurrentVehicle, 1);
    EXPECT_TRUE(shown("ContinueBtn"));
    EXPECT_FALSE(shown("BuyBtn"));
    EXPECT_EQ(price(), "");
    EXPECT_FALSE(lockShown());
    for (int k = 1; k <= 5; ++k)
        EXPECT_FALSE(moving(k)) << k;

    // Bicycle 1 has no price, so the table starts at bicycle 2: k = 2 reads costs[0], $1000, and k
    // = 5 reads costs[3], $12000.
    const char* costs[] = {"Cost :$1000", "Cost :$3500", "Cost :$6500", "Cost :$12000"};
    for (int k = 2; k <= 5; ++k) {
        next();
        EXPECT_EQ(sel()->curIndex(), k);
        EXPECT_EQ(price(), costs[k - 2]);
        EXPECT_TRUE(lockShown());
        EXPECT_TRUE(shown("BuyBtn"));
        EXPECT_FALSE(shown("ContinueBtn"));
        // Just over the two-second lock; with less, the next tap would be refused and curIndex()
        // would lag behind k.
        world.stepSeconds(2.1f);
    }
}

TEST_F(VehicleSelTest, BuyingNeedsTheWholePrice) {
    // The price is 1000: exactly that is enough and leaves 0, 999 buys nothing and is kept whole,
    // 5000 leaves 4000.
    struct Case {
        int money, left;
        bool bought;
    } cases[] = {{1000, 0, true}, {999, 999, false}, {5000, 4000, true}};
    for (const Case& c : cases) {
        // The first case buys bicycle 2, so its ownership is cleared before each case.
        prefs().setInt(PrefKeys::CycleStatusKey(2), 0);
        prefs().setInt(PrefKeys::TotalMoney, c.money);
        open("VehicleSel");
        next();
        tap("BuyBtn");
        EXPECT_EQ(prefs().getInt(PrefKeys::TotalMoney), c.left) << c.money;
        EXPECT_EQ(prefs().getInt(PrefKeys::CycleStatusKey(2)), c.bought ? 1 : 0) << c.money;
        EXPECT_EQ(shown("ContinueBtn"), c.bought) << c.money;
        EXPECT_EQ(lockShown(), !c.bought) << c.money;
        EXPECT_EQ(price(), c.bought ? "" : "Cost :$1000") << c.money;
        // A BUY that cannot be paid says why, and where the coins are.
        const Text* notice = component<Text>("Notice");
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->enabled(), !c.bought) << c.money;
        if (!c.bought) {
            // The text can be fixed because 999 is the one refused case: 1000 - 999 = 1.
            EXPECT_EQ(notice->text, "You need 1 more coins: get them in the STORE");
            world.stepSeconds(3.1f);
            EXPECT_FALSE(notice->enabled()) << "the line goes after a few seconds";
        }
    }
}

TEST_F(VehicleSelTest, BuyingAnOwnedBicycleAgainCostsNothing) {
    prefs().setInt(PrefKeys::TotalMoney, 5000);
    prefs().setInt(PrefKeys::CycleStatusKey(2), 1);
    open("VehicleSel");
    next();
    // The handler is called by name because an owned bicycle offers Continue instead of Buy. A
    // second charge would leave 4000.
    engine().callMethod(*sel(), "_BuyBtn");
    EXPECT_EQ(prefs().getInt(PrefKeys::TotalMoney), 5000);
}

TEST_F(VehicleSelTest, ABoughtBicycleStaysOwnedButTheNextVisitShowsBicycleOne) {
    prefs().setInt(PrefKeys::CycleStatusKey(4), 1);
    open("VehicleSel");
    EXPECT_EQ(sel()->curIndex(), 1);
    // Three moves go from 1 to 4, passing bicycles 2 and 3, which are not owned: browsing needs no
    // purchase.
    for (int i = 0; i < 3; ++i) {
        next();
        world.stepSeconds(2.1f);
    }
    EXPECT_EQ(sel()->curIndex(), 4);
    EXPECT_EQ(price(), "");
    EXPECT_TRUE(shown("ContinueBtn"));
}

TEST_F(VehicleSelTest, ChangesAreLockedForTwoSeconds) {
    open("VehicleSel");
    next();
    EXPECT_FALSE(sel()->canChange());
    // This tap falls inside the lock and is dropped, not queued: the index is still 2, and the tap
    // after the lock leads to 3.
    next();
    EXPECT_EQ(sel()->curIndex(), 2);
    world.stepSeconds(2.0f);
    EXPECT_TRUE(sel()->canChange());
    next();
    EXPECT_EQ(sel()->curIndex(), 3);
    // The selection is saved on browsing alone; bicycle 3 was never bought here.
    EXPECT_EQ(prefs().getInt(PrefKeys::SelectedCycle), 3);
}

TEST_F(VehicleSelTest, EndButtonsHideAndCannotBePressed) {
    open("VehicleSel");
    // An end button hides through its Image, so the component is checked and not the object's
    // activity.
    EXPECT_FALSE(component<Image>("PrevBtn")->enabled());
    EXPECT_TRUE(component<Image>("NextBtn")->enabled());
    prev();
    EXPECT_EQ(sel()->curIndex(), 1);
    for (int i = 0; i < 4; ++i) {
        next();
        world.stepSeconds(2.1f);
    }
    EXPECT_EQ(sel()->curIndex(), 5);
    EXPECT_FALSE(component<Image>("NextBtn")->enabled());
    EXPECT_TRUE(component<Image>("PrevBtn")->enabled());
    next();
    // A named call past the end is refused too: the tables have five entries.
    engine().callMethod(*sel(), "_NextBtn");
    EXPECT_EQ(sel()->curIndex(), 5);
    EXPECT_EQ(prefs().getInt(PrefKeys::SelectedCycle), 5);
}

TEST_F(VehicleSelTest, NextRidesTheShownBicycleOutAndParksIt) {
    open("VehicleSel");
    EXPECT_FLOAT_EQ(x(1), 0);
    EXPECT_FLOAT_EQ(x(2), VehicleSel::kParkX);
    next();
    // Half a second in, both bicycles move left at once: 1 leaves the centre while 2 is between
    // the parking place and the centre.
    world.stepSeconds(0.5f);
    EXPECT_LT(x(1), -0.2f);
    EXPECT_TRUE(moving(1));
    EXPECT_TRUE(moving(2));
    EXPECT_LT(x(2), VehicleSel::kParkX);
    EXPECT_GT(x(2), 0);
    world.stepSeconds(1.6f);
    // Out of sight on the left, it waits on the parking place.
    EXPECT_FLOAT_EQ(x(1), VehicleSel::kParkX);
    // 3.1 s after the tap the new bicycle stands at the centre, so the ride in outlasts the
    // two-second lock.
    world.stepSeconds(1.0f);
    EXPECT_FLOAT_EQ(x(2), 0);
    world.step();
    EXPECT_FALSE(moving(2));
    EXPECT_EQ(component<Image>("CycleSpecs")->sprite.name(), "StatsCard2");
}

TEST_F(VehicleSelTest, PreviousAlsoSendsTheShownBicycleLeft) {
    open("VehicleSel");
    next();
    // Long enough for the whole ride in, not just the lock, so that bicycle 2 starts from rest at
    // the centre.
    world.stepSeconds(3.2f);
    prev();
    world.stepSeconds(0.4f);
    EXPECT_LT(x(2), -0.2f);
    EXPECT_GT(x(1), 0);
    world.stepSeconds(3.0f);
    EXPECT_FLOAT_EQ(x(1), 0);
    EXPECT_FLOAT_EQ(x(2), VehicleSel::kParkX);
    EXPECT_EQ(sel()->curIndex(), 1);
    EXPECT_EQ(component<Image>("CycleSpecs")->sprite.name(), "StatsCard1");
}

TEST_F(VehicleSelTest, MoneyTextFollowsTheSavedMoneyEveryFrame) {
    prefs().setInt(PrefKeys::TotalMoney, 1234);
    open("VehicleSel");
    EXPECT_EQ(component<Text>("MoneyAvail")->text, "1234");
    prefs().setInt(PrefKeys::TotalMoney, 6234);
    // The saved value changes behind the open screen, and a single frame must be enough to show
    // it.
    world.step();
    EXPECT_EQ(component<Text>("MoneyAvail")->text, "6234");
}

TEST_F(VehicleSelTest, LabelFontFollowsTheScreenWidth) {
    // The size is 3% of the width, rounded, with halves going to the even number: 1350 gives 40.5
    // and so 40, 1450 gives 43.5 and so 44.
    struct Case {
        float width, size;
    } cases[] = {{1280, 38}, {1350, 40}, {1450, 44}, {1920, 58}, {800, 24}};
    for (const Case& c : cases)
        EXPECT_EQ(VehicleSel::labelFontSize(c.width), c.size) << c.width;
}

TEST_F(VehicleSelTest, ContinueOpensTheLevelGridASecondLater) {
    open("VehicleSel");
    tap("ContinueBtn");
    // The two steps bracket the delay: still here after 0.8 s, gone after 1.2 s.
    world.stepSeconds(0.8f);
    EXPECT_EQ(scene(), "VehicleSel");
    world.stepSeconds(0.4f);
    EXPECT_EQ(scene(), "LevelSelection");
}

// Next or Previous in the second before Continue leaves would select a bicycle that was never
// bought, and the level would ride it.
TEST_F(VehicleSelTest, TheCarouselStaysPutOnceContinueIsPressed) {
    struct Case {
        const char* button;
        float beforeContinue, afterContinue; // s
    } cases[] = {
        {"NextBtn", 2.1f, 0.2f},
        {"PrevBtn", 2.1f, 0.2f},
        // Continue while the last move still locks the carousel: the lock's end, in the second
        // before the level grid, must not free it again.
        {"NextBtn", 1.5f, 0.7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.button << " " << c.beforeContinue);
        prefs().setInt(PrefKeys::CycleStatusKey(2), 1); // start on an owned bicycle 2
        open("VehicleSel");
        next();
        world.stepSeconds(c.beforeContinue);
        tap("ContinueBtn");
        // In the third case this is 1.5 + 0.7 = 2.2 s after Next, so the lock's time is up, but
        // only 0.7 s after Continue, so the screen is still open.
        world.stepSeconds(c.afterContinue);
        tap(c.button);
        world.stepSeconds(1);
        EXPECT_EQ(scene(), "LevelSelection");
        EXPECT_EQ(prefs().getInt(PrefKeys::SelectedCycle), 2);
        prefs().setInt(PrefKeys::CycleStatusKey(2), 0);
    }
}

TEST_F(VehicleSelTest, StoreAndHomeButtons) {
    struct Case {
        const char* button;
        const char* to;
    } cases[] = {{"StoreBtn", "Store"}, {"HomeBtn", "Menu"}};
    for (const Case& c : cases) {
        open("VehicleSel");
        tap(c.button);
        settle();
        EXPECT_EQ(scene(), c.to) << c.button;
    }
}

} // namespace

// The labels' size is the reference screen's (1280 x 0.03): the canvas scales it with the
// wallet and the price box, so on a wide phone it stays in them.
TEST_F(VehicleSelTest, LabelsKeepTheirReferenceSizeOnEveryScreen) {
    for (Vec2 screen : {Vec2(1280, 720), Vec2(2400, 1080), Vec2(960, 720)}) {
        // Set before the scene opens. By its own width a 2400 screen would get 72 and a 960 one
        // 29, yet both labels must stay at 38.
        world.engine().setScreenSize(screen);
        open("VehicleSel");
        EXPECT_EQ(component<Text>("MoneyAvail")->fontSize, 38) << screen.x;
        EXPECT_EQ(component<Text>("PriceLable")->fontSize, 38) << screen.x;
    }
}
