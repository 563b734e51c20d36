// Deliveries, cool zones, customers and contacts on the shipped level.
#include "common/Saturating.h"
#include "level/LevelFixture.h"

#include <climits>

namespace test {
namespace {

using platform::Vec3;

// Puts the rider at points, zones and obstacles of the level, sets coldness or speed directly,
// steps time, and reads the outcome from the sale figures, on-screen texts, alerts, animations and
// log. Much depends on timing: melting begins after 1 s, so short steps keep a coldness just as it
// was set, while longer ones must allow for decay. Tests that loop over several cases load the
// level again for each one, so that no sale or alert carries over.
class Delivery : public LevelFixture {};

struct PayCase {
    int coldLevel;
    int paid;
    const char* money;
    const char* greet; // "" when the greeting stays as it was
    const char* effect;
};

TEST_F(Delivery, PaysByColdnessAtTheMomentOfStopping) {
    // The rows pair the two ends of each pay band: 81 to 100 pays 100, 51 to 80 pays 80 and 41 to
    // 50 pays 50.
    const PayCase cases[] = {
        {100, 100, "+100$", "WOW", "SuperPart"}, {81, 100, "+100$", "WOW", "SuperPart"},
        {80, 80, "+80$", "WOW", "WowPart"},      {51, 80, "+80$", "WOW", "WowPart"},
        {50, 50, "+50$", "", "NotBadPart"},      {41, 50, "+50$", "", "NotBadPart"},
    };
    for (const PayCase& c : cases) {
        SCOPED_TRACE(c.coldLevel);
        load("Level1");
        // Emptied first, so that a greeting left alone in the 50$ band reads as "".
        text("inGame/GreetText").text = "";
        gm->ColdLevel = c.coldLevel;
        placeAt(pointPosition(1));
        world.step(2); // before the first decay at 1 s
        EXPECT_EQ(todaySale(), c.paid);
        EXPECT_EQ(gm->SalesFinihed, 1);
        EXPECT_TRUE(deliver(1)->Delivered);
        EXPECT_EQ(text("inGame/MoneyFloat").text, c.money);
        EXPECT_TRUE(text("inGame/MoneyFloat").enabled());
        EXPECT_EQ(text("inGame/GreetText").text, c.greet);
        EXPECT_TRUE(effectPlaying(c.effect));
        EXPECT_TRUE(world.logged("DeliverDeliveryPoint1"));
    }
}

// After the result nobody is served: the panel's figures and the money paid in stand.
TEST_F(Delivery, NoSaleCountsOnceTheLevelHasItsResult) {
    for (bool failed : {true, false}) {
        SCOPED_TRACE(failed ? "time's up" : "target reached");
        load("Level1");
        // With a target of 2 the single sale below does not finish the level; lowering the target
        // to 1 afterwards does.
        gm->TargetSale = 2;
        if (failed) {
            TimeManager::guiTime = 0.01f;
            world.step(2);
            ASSERT_TRUE(gm->LevelFailed);
        } else {
            placeAt(pointPosition(1));
            world.step(2);
            ASSERT_EQ(gm->SalesFinihed, 1);
            gm->TargetSale = 1;
            world.step(1);
            ASSERT_TRUE(gm->LevelCompleted);
        }
        // Read after the result, so money paid in by the level's end is already part of the
        // baseline.
        const int sold = gm->SalesFinihed, sale = todaySale();
        const int money = world.prefs().getInt("TotalMoney");
        placeAt(pointPosition(2)); // rolled on into the next point
        // A sale elsewhere here takes two frames at most, so a full second would show a late one.
        world.stepSeconds(1);
        EXPECT_FALSE(deliver(2)->Delivered);
        EXPECT_EQ(gm->SalesFinihed, sold);
        EXPECT_EQ(todaySale(), sale);
        EXPECT_EQ(world.prefs().getInt("TotalMoney"), money);
    }
}

TEST_F(Delivery, AMeltedIceCreamIsRefusedUntilItIsColdAgain) {
    // 40 is the highest coldness still refused; 41, used below, is the lowest that sells.
    gm->ColdLevel = 40;
    placeAt(pointPosition(1));
    world.step(2);
    Deliver* d = deliver(1);
    EXPECT_FALSE(d->Delivered);
    EXPECT_EQ(todaySale(), 0);
    EXPECT_EQ(text("inGame/NoteText").text, "Ice cream already melted");
    EXPECT_TRUE(text("inGame/NoteText").enabled());
    EXPECT_TRUE(d->Customer->getComponent<platform::Animation>()->isPlaying("Reject"));
    placeAt(pointPosition(1) + Vec3(0, 0, -8));
    world.stepSeconds(2.1f);
    EXPECT_FALSE(text("inGame/NoteText").enabled()) << "the note hides after 2 s";
    placeAt(pointPosition(1));

    // Set after the wait, because decay during those two seconds would have pulled an earlier 41
    // back down.
    gm->ColdLevel = 41; // cooled again: the same point now buys
    world.step(2);
    EXPECT_TRUE(d->Delivered);
    EXPECT_EQ(todaySale(), 50);
}

// The waits add up from the sale: 0.4 s is before the customer's removal at 0.6 s, 0.7 s is after
// it, 1.3 s is past the end of the coins at about 1.1 s, and 2.1 s is past the hiding of the
// payment at 2 s.
TEST_F(Delivery, PaysOnceThenThanksAndGoes) {
    placeAt(pointPosition(1));
    world.step(2);
    Deliver* d = deliver(1);
    platform::Animation* anim = d->Customer->getComponent<platform::Animation>();
    EXPECT_TRUE(anim->isPlaying("Appreciate"));
    EXPECT_FALSE(d->TriggerDelivery);
    world.stepSeconds(0.4f);
    EXPECT_EQ(todaySale(), 100) << "staying inside adds nothing";
    EXPECT_EQ(gm->SalesFinihed, 1);
    world.stepSeconds(0.3f); // removal 0.6 s after the thank-you
    EXPECT_FALSE(point(1)->activeSelf());
    EXPECT_NE(world.engine().find("CoinPart"), nullptr) << "the coin shower is out";
    world.stepSeconds(0.6f);
    EXPECT_EQ(world.engine().find("CoinPart"), nullptr) << "and gone 0.5 s later";
    world.stepSeconds(0.8f);
    EXPECT_FALSE(text("inGame/MoneyFloat").enabled()) << "the payment hides after 2 s";
}

TEST_F(Delivery, ServesOnlyBelowWalkingPace) {
    const Vec3 p = pointPosition(1);
    placeAt(p - Vec3(0, 0, 1.2f), Vec3(0, 0, 2.2f));
    world.step(1);
    // Confirms that one frame of slowing left the speed at 2 m/s or more, so the missing sale is
    // due to speed.
    EXPECT_GE(glm::length(body->velocity()), 2.0f);
    EXPECT_FALSE(deliver(1)->Delivered) << "riding through at 2 m/s or more serves nobody";
    // The rider is not placed anew, so the sale has to come from slowing down inside the point,
    // not from entering it.
    body->setVelocity(Vec3(0, 0, 1.5f)); // slowing down while still inside
    world.step(1);
    EXPECT_TRUE(deliver(1)->Delivered);
}

TEST_F(Delivery, CoolZoneRestoresAPointEveryTenthOfASecondUpTo100) {
    platform::SceneObject* zone = world.find("CoolZone1");
    gm->ColdLevel = 60;
    world.stepSeconds(1.2f); // past the first decay step, so decay keeps running below
    const int before = gm->ColdLevel;
    placeAt(zone->node().position());
    // If the level was 59 before, 66.5 is expected and 65 to 68 pass.
    world.stepSeconds(1.0f);
    // +10 from the zone, about -2.5 from decay
    EXPECT_NEAR(gm->ColdLevel, before + 10 - 2.5, 1.5);
    EXPECT_TRUE(image("inGame/CoolingDown").enabled());
    EXPECT_TRUE(world.logged("Entered into Cool Zone"));
    world.stepSeconds(5);
    // Decay goes on inside the zone, so the level may dip to 99 between two cooling steps.
    EXPECT_GE(gm->ColdLevel, 99);
    EXPECT_LE(gm->ColdLevel, 100);
    EXPECT_TRUE(image("inGame/CoolingDown").enabled()) << "stays on until the rider leaves";

    placeAt(zone->node().position() + Vec3(0, 0, 20));
    world.step(2);
    EXPECT_FALSE(image("inGame/CoolingDown").enabled());
    EXPECT_TRUE(world.logged("Exited From Cool Zone"));
    const int left = gm->ColdLevel;
    world.stepSeconds(1);
    EXPECT_LT(gm->ColdLevel, left) << "no cooling after leaving";
}

// The melting and cooling alerts share one place: never both on in a drawn frame.
TEST_F(Delivery, MeltingAndCoolingAlertsNeverShowTogether) {
    platform::SceneObject* zone = world.find("CoolZone1");
    gm->ColdLevel = 45;
    world.step(2);
    ASSERT_TRUE(image("inGame/FreezeNow").enabled());
    // Without this flag the test would also pass if the cooling alert never came on.
    bool cooled = false;
    // Frames 10 to 79 are spent in the zone; the 40 from frame 80 on watch the change back after
    // leaving.
    for (int frame = 0; frame < 120; ++frame) {
        if (frame == 10) placeAt(zone->node().position());
        if (frame == 80) placeAt(zone->node().position() + Vec3(0, 0, 20));
        world.step(1);
        cooled |= image("inGame/CoolingDown").enabled();
        EXPECT_FALSE(image("inGame/FreezeNow").enabled() && image("inGame/CoolingDown").enabled())
            << "frame " << frame;
    }
    EXPECT_TRUE(cooled);
}

TEST_F(Delivery, EnteringAZoneFullDoesNotLightTheAlert) {
    placeAt(world.find("CoolZone1")->node().position());
    // Half a second ends before the first decay, so the level stays at 100 and the zone has
    // nothing to restore.
    world.stepSeconds(0.5f);
    EXPECT_EQ(gm->ColdLevel, 100);
    EXPECT_FALSE(image("inGame/CoolingDown").enabled());
}

TEST_F(Delivery, OverlappingZonesCoolTwiceAsFastAndLeavingOneStopsBoth) {
    platform::SceneObject* zone = world.find("CoolZone1");
    const Vec3 z = zone->node().position();
    // The second centre is 4 m further along z, which puts the spot 2 m along inside both zones.
    world.engine().instantiate("CoolZone", z + Vec3(0, 0, 4), platform::Quat(1, 0, 0, 0));
    world.step(1);
    gm->ColdLevel = 30;
    placeAt(z + Vec3(0, 0, 2)); // inside both
    world.stepSeconds(0.5f);
    // Five repeats from each of two zones add 10, giving 40; one zone alone would reach only 35.
    EXPECT_GE(gm->ColdLevel, 30 + 9) << "two repeats: about 2 points per 0.1 s";
    // One vehicle, several colliders: a zone counts once however many of them are inside.
    EXPECT_LE(gm->ColdLevel, 30 + 12);
    placeAt(z - Vec3(0, 0, 6)); // still inside the first, out of the second
    world.step(2);
    const int now = gm->ColdLevel;
    world.stepSeconds(0.5f);
    // Only an upper bound, since decay may still lower the level.
    EXPECT_LE(gm->ColdLevel, now) << "leaving either zone stops all cooling";
}

TEST_F(Delivery, CustomersCallFaceTheRiderAndStaggerWhenHit) {
    Deliver* d = deliver(2);
    int shown = 0;
    // Several customers stand ready at a point, but just the one picked by CustRandomizer is
    // active.
    for (auto& c : d->Customers)
        shown += c->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(d->Customer.get(), d->Customers[d->CustRandomizer].get());
    platform::Animation* anim = d->Customer->getComponent<platform::Animation>();
    world.step(2);
    EXPECT_FALSE(anim->isPlaying("Call")) << "the rider starts more than 25 m away";

    const Vec3 p = pointPosition(2);
    placeAt(p + Vec3(-1.5f, 0, -15));
    world.step(2);
    EXPECT_TRUE(anim->isPlaying("Call"));
    const Vec3 facing = d->Customer->node().forward();
    // Both positions are taken relative to the point, so their difference runs from customer to
    // rider. A dot product above 0.95 allows about 18 degrees of error.
    const Vec3 toRider = glm::normalize(Vec3(-1.5f, 0, -15) - (d->Customer->node().position() - p));
    EXPECT_GT(glm::dot(facing, Vec3(toRider.x, 0, toRider.z)), 0.95f);
    EXPECT_NEAR(facing.y, 0, 1e-3f) << "turns about its vertical axis only";

    d->CycleHit();
    world.step(1);
    EXPECT_TRUE(anim->isPlaying("CycleHit"));
    EXPECT_FALSE(anim->isPlaying("Call")) << "no calling while staggering";
}

TEST_F(Delivery, AHitCustomerThanksOnlyAfterStaggering) {
    Deliver* d = deliver(1);
    platform::Animation* anim = d->Customer->getComponent<platform::Animation>();
    // Hit before the rider arrives, so the sale is booked at once while TriggerDelivery stays set
    // until the stagger ends.
    d->CycleHit();
    placeAt(pointPosition(1));
    world.step(2);
    EXPECT_TRUE(d->Delivered);
    EXPECT_TRUE(d->TriggerDelivery) << "still staggering";
    world.stepSeconds(0.9f);
    EXPECT_FALSE(d->TriggerDelivery);
    EXPECT_TRUE(anim->isPlaying("Appreciate"));
}

TEST_F(Delivery, RidingIntoATreeShedsLeavesAndIntoACustomerStaggersThem) {
    platform::SceneObject* tree = world.find("Tree0");
    const Vec3 t = tree->node().position();
    // At 4 m/s the 1.6 m to the trunk's centre takes 0.4 s, within the half second stepped.
    placeAt(t - Vec3(0, 0, 1.6f), Vec3(0, 0, 4));
    world.stepSeconds(0.5f);
    EXPECT_TRUE(world.logged("Falling Leaves"));
    EXPECT_TRUE(tree->getComponentInChildren<platform::ParticleSystem>()->isAlive());

    Deliver* d = deliver(2);
    const Vec3 c = d->Customer->node().position();
    placeAt(c - Vec3(0, 0, 1.6f), Vec3(0, 0, 4));
    // Covers about 1.2 m of the 1.6 m, enough because the bodies touch before their centres meet.
    world.stepSeconds(0.3f);
    EXPECT_TRUE(d->Customer->getComponent<platform::Animation>()->isPlaying("CycleHit"));
}

// The first two sums would overflow an int, which is undefined for signed values, so they must
// clamp; the third shows that ordinary sums are unchanged.
TEST(Saturating, MoneyStopsAtTheLargestValue) {
    EXPECT_EQ(saturatingAdd(INT_MAX - 10, 100), INT_MAX);
    EXPECT_EQ(saturatingAdd(INT_MIN + 1, -5), INT_MIN);
    EXPECT_EQ(saturatingAdd(1234, 280), 1514);
}

} // namespace
} // namespace test
