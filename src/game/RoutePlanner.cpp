#include "game/RoutePlanner.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// The search stops expanding after this many partial routes; levels have a handful of stops,
// so this only bounds a pathological scene.
constexpr long kMaxExpansions = 400000;
// Deliveries planned ahead.
constexpr int kHorizon = 4;
// A customer refuses an ice cream this warm or warmer.
constexpr int kMeltedAt = 40;

struct Search {
    const RouteProblem& p;
    std::vector<int> deliveries, zones;
    std::vector<bool> served;
    std::vector<RouteLeg> legs, bestLegs;
    float best = kInf;
    bool bestFeasible = false;
    bool requireFeasible = true;
    bool anyColdness = false; // the last resort: ride to the points whatever the coldness
    long expansions = 0;
    float minLeg = kInf; // shortest delivery leg, for the bound
    int total = 0;       // deliveries to plan
    // The route that gets furthest when none gets all the way, and how far (deliveries).
    std::vector<RouteLeg> partialLegs;
    int partialCount = 0;
    float partialTime = kInf;

    float travel(int a, int b) const {
        const float d = p.distance[static_cast<size_t>(a)][static_cast<size_t>(b)];
        if (!std::isfinite(d)) return kInf;
        return d > 0 ? d / p.speed + p.stopSeconds : 0.0f; // 0: already there
    }
    float coldAfter(float cold, float seconds) const {
        return std::max(static_cast<float>(p.decayFloor), cold - seconds / p.secondsPerPoint);
    }

    void run(int at, float t, float cold, int left) {
        if (left == 0) {
            if (t < best) {
                best = t;
                bestLegs = legs;
            }
            return;
        }
        if (++expansions > kMaxExpansions) return;
        if (t + left * minLeg >= best) return;
        // Nearest first, so the first complete route is a greedy one and bounds the rest.
        std::vector<int> order;
        for (int d : deliveries)
            if (!served[static_cast<size_t>(d)]) order.push_back(d);
        std::sort(order.begin(), order.end(),
                  [&](int a, int b) { return travel(at, a) < travel(at, b); });
        // Without a route that keeps every delivery above the limit, one that is merely not
        // refused (melted at 40 and below) is the next best.
        const float limit = requireFeasible ? static_cast<float>(p.arriveAbove + p.margin)
                            : anyColdness   ? -1.0f
                                            : static_cast<float>(kMeltedAt + 1);
        bool extended = false;
        for (int d : order) {
            const float direct = travel(at, d);
            if (!std::isfinite(direct)) continue;
            const float arrive = coldAfter(cold, direct);
            served[static_cast<size_t>(d)] = true;
            const bool directOk = arrive > limit;
            if (directOk) {
                extended = true;
                legs.push_back({d, 0, t + direct, static_cast<int>(arrive)});
                run(d, t + direct, arrive, left - 1);
                legs.pop_back();
            }
            // Cooling on the way: needed when the direct ride arrives too warm, and worth a
            // look when it arrives only just cold enough, for the legs after it.
            if (!directOk || arrive < limit + 15)
                for (int z : zones) {
                    const float toZone = travel(at, z), onward = travel(z, d);
                    if (!std::isfinite(toZone) || !std::isfinite(onward)) continue;
                    const float atZone = coldAfter(cold, toZone);
                    const float needed = limit + onward / p.secondsPerPoint + 1;
                    if (needed > 100 && !anyColdness) continue;
                    const float coolTo = std::min(100.0f, std::max(needed + 10, atZone));
                    if (coolTo < atZone + 5) continue; // a stop that would hardly cool
                    const float wait = std::max(0.0f, coolTo - atZone) / p.coolPerSecond;
                    const float tz = t + toZone + wait;
                    const float arriveZ = coldAfter(coolTo, onward);
                    legs.push_back({z, static_cast<int>(std::ceil(coolTo)), t + toZone,
                                    static_cast<int>(coolTo)});
                    legs.push_back({d, 0, tz + onward, static_cast<int>(arriveZ)});
                    extended = true;
                    run(d, tz + onward, arriveZ, left - 1);
                    legs.pop_back();
                    legs.pop_back();
                }
            served[static_cast<size_t>(d)] = false;
        }
        const int done = total - left;
        if (!extended && done > 0 &&
            (done > partialCount || (done == partialCount && t < partialTime))) {
            partialCount = done;
            partialTime = t;
            partialLegs = legs;
        }
    }
};

} // namespace

RoutePlan planRoute(const RouteProblem& p) {
    Search s{p};
    for (size_t i = 0; i < p.kinds.size(); ++i) {
        // A point the roads do not reach from here is left out.
        if (p.kinds[i] == RouteProblem::Kind::Delivery && std::isfinite(p.distance[0][i]))
            s.deliveries.push_back(static_cast<int>(i));
        if (p.kinds[i] == RouteProblem::Kind::CoolZone) s.zones.push_back(static_cast<int>(i));
    }
    s.served.assign(p.kinds.size(), false);
    for (int a = 0; a < static_cast<int>(p.kinds.size()); ++a)
        for (int d : s.deliveries)
            if (a != d) s.minLeg = std::min(s.minLeg, s.travel(a, d));
    if (!std::isfinite(s.minLeg)) s.minLeg = 0;
    // Only the next few deliveries are planned: the plan is made again after each one, and a
    // longer look ahead would cost far more search for little better a route.
    const int needed =
        std::min({p.deliveriesNeeded, static_cast<int>(s.deliveries.size()), kHorizon});
    RoutePlan plan;
    if (needed <= 0) {
        plan.feasible = true;
        return plan;
    }
    s.total = needed;
    s.run(0, 0, static_cast<float>(p.coldness), needed);
    plan.feasible = std::isfinite(s.best);
    if (!plan.feasible && s.partialCount > 0) {
        // Some deliveries can still be made cold enough: plan those; the next plan sees on.
        plan.legs = s.partialLegs;
        plan.seconds = s.partialTime;
        return plan;
    }
    if (!plan.feasible) { // deliver as well as can be, cooling where it helps
        s.requireFeasible = false;
        s.expansions = 0;
        s.run(0, 0, static_cast<float>(p.coldness), needed);
        if (!std::isfinite(s.best)) {
            s.anyColdness = true;
            s.expansions = 0;
            s.run(0, 0, static_cast<float>(p.coldness), needed);
        }
    }
    plan.legs = s.bestLegs;
    plan.seconds = s.best;
    return plan;
}
