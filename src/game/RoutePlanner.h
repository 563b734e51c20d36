#pragma once

#include <vector>

// Chooses the order in which the autopilot serves delivery points and where it stops to cool
// the ice cream, to reach the sales target soonest. Pure arithmetic on a table of distances,
// so it can be tested on its own.
struct RouteProblem {
    // Stop 0 is where the rider is now; then the unserved delivery points and the cool zones.
    enum class Kind { Start, Delivery, CoolZone };
    std::vector<Kind> kinds;
    std::vector<std::vector<float>> distance; // metres along the roads, between any two stops
    int deliveriesNeeded = 1;
    int coldness = 100;           // now, 0..100
    float secondsPerPoint = 0.4f; // decay: one point lost every this many seconds
    int decayFloor = 0;
    float speed = 4;          // average riding speed, m/s
    float stopSeconds = 1.5f; // slowing down and setting off again at each stop
    float coolPerSecond = 10; // points regained per second inside a zone
    // Deliveries must arrive above this coldness; below it a detour to a zone comes first.
    int arriveAbove = 50;
    int margin = 4; // extra points kept in hand against riding slower than planned
};

struct RouteLeg {
    int stop = 0;    // index into RouteProblem's stops
    int coolTo = 0;  // for a cool zone: wait there until the ice cream is this cold
    float eta = 0;   // seconds from now to reaching the stop, as planned
    int arrival = 0; // planned coldness on arrival (after cooling, for a zone)
};

struct RoutePlan {
    std::vector<RouteLeg> legs; // cool-zone stops included
    float seconds = 0;          // until the last needed delivery
    bool feasible = false;      // every delivery arrives above the limit
};

// Plans the next few deliveries (at most four) by branch and bound, nearest first. Without a
// route that keeps every delivery above the limit it returns the quickest one that is not
// refused, and failing that the quickest one at all.
RoutePlan planRoute(const RouteProblem& problem);
