#include "game/RoutePlanner.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Kind = RouteProblem::Kind;

// Stops on a line: distances are the differences of their positions, metres.
RouteProblem onALine(const std::vector<std::pair<Kind, float>>& stops) {
    RouteProblem p;
    for (auto& [kind, x] : stops)
        p.kinds.push_back(kind);
    for (auto& [k1, a] : stops) {
        std::vector<float> row;
        for (auto& [k2, b] : stops)
            row.push_back(std::abs(a - b));
        p.distance.push_back(row);
    }
    p.speed = 4;
    p.stopSeconds = 1;
    return p;
}

std::vector<int> stopsOf(const RoutePlan& plan) {
    std::vector<int> out;
    for (const RouteLeg& l : plan.legs)
        out.push_back(l.stop);
    return out;
}

} // namespace

TEST(RoutePlanner, ServesTheNearestPointsFirstAndOnlyAsManyAsNeeded) {
    // Start at 0; points at 45, -10 and 20.
    RouteProblem p = onALine(
        {{Kind::Start, 0}, {Kind::Delivery, 45}, {Kind::Delivery, -10}, {Kind::Delivery, 20}});
    p.deliveriesNeeded = 2;
    const RoutePlan plan = planRoute(p);
    EXPECT_TRUE(plan.feasible);
    // -10 then 20 rides 40 m; 20 then 45 would ride 45 m.
    ASSERT_EQ(plan.legs.size(), 2u);
    EXPECT_NEAR(plan.seconds, 40 / 4.0f + 2 * 1, 1e-4f);
}

TEST(RoutePlanner, CoolsOnTheWayOnlyWhenTheIceCreamWouldArriveTooWarm) {
    struct Case {
        int coldness;
        float pointAt, zoneAt;
        std::vector<int> expected; // stops in order
    };
    const Case cases[] = {
        // 100 points, 40 m: 11 s, 28 points lost, arrives at 72: no detour.
        {100, 40, 20, {1}},
        // 70 points: it would arrive at 42 and be refused; the zone halfway cools it first.
        {70, 40, 20, {2, 1}},
        // The same, with the zone behind: still the only way to arrive cold enough.
        {70, 40, -10, {2, 1}},
    };
    for (const Case& c : cases) {
        RouteProblem p =
            onALine({{Kind::Start, 0}, {Kind::Delivery, c.pointAt}, {Kind::CoolZone, c.zoneAt}});
        p.coldness = c.coldness;
        const RoutePlan plan = planRoute(p);
        EXPECT_TRUE(plan.feasible) << c.coldness << " " << c.zoneAt;
        EXPECT_EQ(stopsOf(plan), c.expected) << c.coldness << " " << c.zoneAt;
        for (const RouteLeg& l : plan.legs)
            if (p.kinds[static_cast<size_t>(l.stop)] == Kind::Delivery) {
                EXPECT_GT(l.arrival, p.arriveAbove + p.margin);
            } else {
                EXPECT_LE(l.coolTo, 100);
                EXPECT_GE(l.coolTo, l.arrival);
            }
    }
}

TEST(RoutePlanner, ChoosesTheZoneThatCostsTheLeastDetour) {
    // Point at 60 m from 60 points: too warm without cooling. Zones at -30 and 35.
    RouteProblem p = onALine(
        {{Kind::Start, 0}, {Kind::Delivery, 60}, {Kind::CoolZone, -30}, {Kind::CoolZone, 35}});
    p.coldness = 60;
    const RoutePlan plan = planRoute(p);
    EXPECT_EQ(stopsOf(plan), (std::vector<int>{3, 1}));
}

TEST(RoutePlanner, WithoutAFeasibleRouteItStillDelivers) {
    // Nothing can keep the ice cream cold over 400 m and there is no zone.
    RouteProblem p = onALine({{Kind::Start, 0}, {Kind::Delivery, 400}});
    const RoutePlan plan = planRoute(p);
    EXPECT_FALSE(plan.feasible);
    EXPECT_EQ(stopsOf(plan), (std::vector<int>{1}));
    // An unreachable point is left out; a target beyond the points serves what there is.
    RouteProblem q = onALine({{Kind::Start, 0}, {Kind::Delivery, 10}, {Kind::Delivery, 20}});
    q.distance[0][2] = q.distance[1][2] = q.distance[2][0] = q.distance[2][1] = INFINITY;
    q.deliveriesNeeded = 5;
    EXPECT_EQ(stopsOf(planRoute(q)), (std::vector<int>{1}));
}
