#include "game/Autopilot.h"

#include "level/Deliver.h"
#include "level/GameManager.h"
#include "level/RoadGraph.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/PortableMath.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/CarControllerV2.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace platform;

namespace {

// Riding: how hard the autopilot slows for a stop or a bend, m/s², kept well inside what the
// bicycle's brakes give so that it arrives slow rather than overshoots.
constexpr float kBrakeDecel = 2.5f;
// The speed it creeps in at over the last metre before a stop, m/s; deliveries need below 2.
constexpr float kCreepSpeed = 1.6f;
// Bends: full speed up to this turn, degrees, and kBendSpeed from 90 degrees on.
constexpr float kGentleTurn = 15;
constexpr float kBendSpeed = 2.6f;
// Steering buttons move the input 1.5 per second; closer than this to the wanted input, none
// is held.
constexpr float kSteerDeadband = 0.04f;
// Obstacles (trees, customers) are passed with this much room between centres, metres.
constexpr float kClearance = 1.5f;
// Standing still this long while pedalling means the bicycle is stuck, seconds.
constexpr float kStuckSeconds = 2.0f;
constexpr float kBackSeconds = 2.0f;
// No metre of progress toward the stop in this long means the way is blocked, seconds.
constexpr float kNoProgressSeconds = 6;
// How far inside a delivery point's trigger the rider must be to count as there, metres.
constexpr float kServeMargin = 0.3f;
// What a U-turn costs in the route choice, metres of riding.
constexpr float kTurnRoundMetres = 12;
constexpr float kHalfPi = 1.5707963f;
// The finger on the on-screen wheel: an id no real finger or scripted press uses.
constexpr int kWheelFinger = 9001;
// It holds the wheel this far out from its centre, a fraction of the wheel's size, and turns
// it no further than this fraction of its travel, so it never crosses the bottom.
constexpr float kWheelGrip = 0.35f;
constexpr float kWheelTravel = 0.95f;

Vec3 flat(Vec3 v) {
    return {v.x, 0, v.z};
}
float groundDistance(Vec3 a, Vec3 b) {
    return glm::length(flat(a - b));
}
// Signed angle from `from` to `to` on the ground plane, degrees, positive to the right.
float signedAngle(Vec3 from, Vec3 to) {
    return pmath::atan2(from.z * to.x - from.x * to.z, from.x * to.x + from.z * to.z) * kRad2Deg;
}

} // namespace

void Autopilot::describe(TypeInfo<Autopilot>& t) {
    t.CC_FIELD(Autopilot, mode)
        .CC_FIELD(Autopilot, target)
        .CC_FIELD(Autopilot, targetSpeed)
        .CC_FIELD(Autopilot, plannedLegs)
        .CC_FIELD(Autopilot, plannedSeconds);
}

void Autopilot::start() {
    for (const auto& o : engine().objects())
        if (auto* g = o->getComponent<RoadGraph>(); g && o->activeInHierarchy()) graph_ = g;
    if (!graph_) Log::error("autopilot: this scene has no road graph; it will not ride");
    for (SceneObject* o : engine().findAllWithTag("Tree"))
        trees_.push_back({flat(o->node().position()), trees_.size()});
    std::sort(trees_.begin(), trees_.end(),
              [](const Tree& a, const Tree& b) { return a.at.x < b.at.x; });
}

bool Autopilot::findCar() {
    if (!car_) {
        CarControllerV2* c = CarControllerV2::insctance.get();
        if (!c || !c->started() || !c->body()) return false;
        car_ = c;
        if (c->Wheel_FL && c->Wheel_RL)
            wheelBase_ = std::max(0.5f, groundDistance(c->Wheel_FL->node().position(),
                                                       c->Wheel_RL->node().position()));
        maxSpeed_ = std::max(1.0f, c->maxSpeed / 3); // the controller's speed unit is m/s × 3
    }
    return car_.get() != nullptr;
}

namespace {

// A component of `o` found once and kept while it lives: what getComponent would give again.
template <class T> T* cached(Ref<T>& ref, const SceneObject* o) {
    T* c = ref.get();
    if (!o || !c || c->object() != o || c->destroyRequested()) {
        c = o ? o->getComponent<T>() : nullptr;
        ref = c;
    }
    return c;
}

} // namespace

Autopilot::Level Autopilot::readLevel() const {
    Level l;
    CarControllerV2* car = car_.get();
    const GameManager* gm = cached(level_, car ? car->object() : nullptr);
    if (!gm) return l;
    l.present = true;
    l.coldness = gm->ColdLevel;
    l.sales = gm->SalesFinihed;
    l.target = gm->TargetSale;
    l.over = gm->LevelCompleted || gm->LevelFailed;
    const size_t cycle = static_cast<size_t>(gm->cycleIndex());
    if (cycle < gm->CoolingFactor.size())
        l.secondsPerPoint = std::max(0.05f, gm->CoolingFactor[cycle]);
    return l;
}

bool Autopilot::served(const Stop& s) const {
    SceneObject* o = s.object.get();
    if (!o || !o->activeInHierarchy()) return true;
    const Deliver* d = cached(s.deliver, o);
    return d && d->Delivered;
}

bool Autopilot::inside(const Stop& s, Vec3 p, float margin) const {
    if (s.kind == RouteProblem::Kind::Delivery)
        return groundDistance(p, s.position) < s.radius - margin;
    const Vec3 local = glm::inverse(s.rotation) * flat(p - s.position);
    return std::abs(local.x) < s.halfSize.x - margin && std::abs(local.z) < s.halfSize.y - margin;
}

void Autopilot::replan() {
    needPlan_ = false;
    plan_.clear();
    route_.clear();
    stops_.clear();
    if (!graph_ || !car_) return;
    const Level level = readLevel();
    findStops();
    const Vec3 pos = flat(car_->node().position());
    const RouteProblem p = routeProblem(level, pos);
    takePlan(planRoute(p), p.coldness, pos);
}

void Autopilot::findStops() {
    customers_.clear();
    for (SceneObject* o : engine().findAllWithTag("DeliverPoint")) {
        Stop s;
        s.object = o;
        s.position = flat(o->node().position());
        if (auto* c = o->getComponent<CapsuleCollider>()) s.radius = c->radius();
        if (served(s)) continue;
        s.node = graph_->nearestNode(s.position);
        stops_.push_back(s);
        for (Node* child : o->node().children())
            if (child->object()->compareTag("Customer") && child->object()->activeInHierarchy())
                customers_.push_back(flat(child->position()));
    }
    for (SceneObject* o : engine().findAllWithTag("CoolPoint")) {
        Stop s;
        s.object = o;
        s.kind = RouteProblem::Kind::CoolZone;
        s.position = flat(o->node().position());
        s.rotation = o->node().rotation();
        if (auto* b = o->getComponent<BoxCollider>())
            s.halfSize = Vec2(b->size().x, b->size().z) * 0.5f;
        s.node = graph_->nearestNode(s.position);
        stops_.push_back(s);
    }
}

RouteProblem Autopilot::routeProblem(const Level& level, Vec3 pos) const {
    RouteProblem p;
    p.kinds.push_back(RouteProblem::Kind::Start);
    for (const Stop& s : stops_)
        p.kinds.push_back(s.kind);
    p.distance = stopDistances(p.kinds, pos);
    p.deliveriesNeeded = level.present ? level.target - level.sales : 1 << 20;
    p.coldness = level.present ? level.coldness : 100;
    p.secondsPerPoint = level.secondsPerPoint;
    p.speed = maxSpeed_ * 0.8f; // bends, stops and starts take their share
    p.stopSeconds = 1.5f;
    return p;
}

std::vector<std::vector<float>>
Autopilot::stopDistances(const std::vector<RouteProblem::Kind>& kinds, Vec3 pos) const {
    const std::vector<float> fromCar = distancesFromCar(nullptr, nullptr);
    const size_t n = kinds.size();
    std::vector<std::vector<float>> distance(n, std::vector<float>(n, 0));
    // Stops sit on (or a short spur from) their node; the spur counts at both ends.
    auto spur = [&](size_t i) {
        const Stop& s = stops_[i - 1];
        return s.node >= 0 ? groundDistance(s.position, graph_->nodes[static_cast<size_t>(s.node)])
                           : std::numeric_limits<float>::infinity();
    };
    auto at = [](const std::vector<float>& d, int node) {
        return node >= 0 && static_cast<size_t>(node) < d.size()
                   ? d[static_cast<size_t>(node)]
                   : std::numeric_limits<float>::infinity();
    };
    for (size_t i = 0; i < n; ++i) {
        const std::vector<float> d = i == 0 ? fromCar : graph_->distancesFrom(stops_[i - 1].node);
        for (size_t j = 1; j < n; ++j)
            if (j != i) distance[i][j] = at(d, stops_[j - 1].node) + spur(j) + (i ? spur(i) : 0);
        if (i) distance[i][0] = distance[0][i];
    }
    // Inside a zone, the ride to it is nothing and the rides from it are the car's.
    for (size_t z = 1; z < n; ++z)
        if (kinds[z] == RouteProblem::Kind::CoolZone && inside(stops_[z - 1], pos, 1.0f)) {
            distance[0][z] = distance[z][0] = 0;
            for (size_t j = 1; j < n; ++j)
                if (j != z)
                    distance[0][j] = distance[j][0] = std::min(distance[0][j], distance[z][j]);
        }
    return distance;
}

void Autopilot::takePlan(const RoutePlan& plan, int coldness, Vec3 pos) {
    plan_ = plan.legs;
    for (RouteLeg& leg : plan_)
        leg.stop -= 1; // planner stops count the start as 0
    // A zone the rider is already in and already cold enough for is done with.
    while (!plan_.empty() &&
           stops_[static_cast<size_t>(plan_.front().stop)].kind == RouteProblem::Kind::CoolZone &&
           coldness >= std::min(100, plan_.front().coolTo) &&
           inside(stops_[static_cast<size_t>(plan_.front().stop)], pos, 1.0f))
        plan_.erase(plan_.begin());
    plannedLegs = static_cast<int>(plan_.size());
    plannedSeconds = plan.seconds;
    if (!plan_.empty()) routeTo(stops_[static_cast<size_t>(plan_.front().stop)]);
}

Autopilot::Entry Autopilot::entries(Vec3 pos, Vec3 fwd) const {
    // The nearest edge (and any others about as near, at a crossing); each of its ends is a
    // start, costed by the ride to it. Turning round costs extra: a U-turn is slow.
    struct Near {
        int a, b;
        Vec3 q;
        float off;
    };
    std::vector<Near> near;
    float best = std::numeric_limits<float>::infinity();
    for (const auto& e : graph_->edges) {
        if (e.size() != 2) continue;
        const Vec3 a = flat(graph_->nodes[static_cast<size_t>(e[0])]);
        const Vec3 ab = flat(graph_->nodes[static_cast<size_t>(e[1])]) - a;
        const float len2 = glm::dot(ab, ab);
        const float t = len2 > 0 ? std::clamp(glm::dot(pos - a, ab) / len2, 0.0f, 1.0f) : 0;
        const Vec3 q = a + ab * t;
        const float off = glm::length(q - pos);
        near.push_back({e[0], e[1], q, off});
        best = std::min(best, off);
    }
    Entry out;
    out.join = pos;
    for (const Near& n : near) {
        if (n.off > best + 0.5f) continue;
        if (n.off == best) out.join = n.q;
        out.onEdges.push_back({n.a, n.b});
        for (int end : {n.a, n.b}) {
            const Vec3 way = flat(graph_->nodes[static_cast<size_t>(end)]) - n.q;
            const bool behind = glm::length(way) > 0.5f && glm::dot(way, fwd) < 0;
            out.starts.push_back(
                {end, n.off + glm::length(way) + (behind ? kTurnRoundMetres : 0.0f)});
        }
    }
    return out;
}

std::vector<float> Autopilot::distancesFromCar(std::vector<int>* prev, Vec3* join) const {
    const Entry e = entries(flat(car_->node().position()), flat(car_->node().forward()));
    if (join) *join = e.join;
    return graph_->distancesFrom(e.starts, prev, e.onEdges);
}

void Autopilot::routeTo(const Stop& s) {
    target = s.object ? s.object->name() : "";
    const Vec3 pos = flat(car_->node().position());
    route_ = {pos};
    if (groundDistance(pos, s.position) > 4 && s.node >= 0) {
        Vec3 join;
        std::vector<int> prev;
        const std::vector<float> d = distancesFromCar(&prev, &join);
        if (std::isfinite(d[static_cast<size_t>(s.node)])) {
            std::vector<Vec3> way;
            for (int v = s.node; v != -1; v = prev[static_cast<size_t>(v)])
                way.push_back(flat(graph_->nodes[static_cast<size_t>(v)]));
            if (groundDistance(join, pos) > 0.5f) route_.push_back(join);
            route_.insert(route_.end(), way.rbegin(), way.rend());
        }
    }
    // A delivery point is served from anywhere inside its trigger: the route ends just inside
    // it, on the rider's side, rather than at the centre a bend away from the road.
    Vec3 end = s.position;
    if (s.kind == RouteProblem::Kind::Delivery && route_.size() > 1) {
        const Vec3 from = route_.back() - s.position;
        const float len = glm::length(from);
        const float inside = std::max(0.0f, s.radius - kServeMargin - 0.3f);
        if (len > 1e-3f) end = s.position + from * (std::min(len, inside) / len);
    }
    route_.push_back(end);
    // Points closer than a few centimetres make bends out of nothing.
    std::vector<Vec3> clean;
    for (const Vec3& p : route_)
        if (clean.empty() || groundDistance(clean.back(), p) > 0.05f) clean.push_back(p);
    route_ = clean;
    routeAlong_.assign(route_.size(), 0);
    for (size_t i = 1; i < route_.size(); ++i)
        routeAlong_[i] = routeAlong_[i - 1] + groundDistance(route_[i - 1], route_[i]);
    routeIndex_ = 0;
    bestRemaining_ = std::numeric_limits<float>::infinity();
    progressAt_ = engine().time().time;
    Log::info("autopilot: riding to " + target);
}

float Autopilot::followRoute(Vec3 pos, Vec3 fwd, float speed, Vec3& aim) {
    if (route_.size() < 2) {
        aim = route_.empty() ? pos : route_.back();
        return groundDistance(pos, aim);
    }
    // The nearest point on the next few segments; the car never goes back along its route.
    float bestD = std::numeric_limits<float>::infinity(), along = 0;
    for (size_t i = routeIndex_; i + 1 < route_.size() && i < routeIndex_ + 4; ++i) {
        const Vec3 a = route_[i], ab = route_[i + 1] - a;
        const float len2 = glm::dot(ab, ab);
        const float t = len2 > 0 ? std::clamp(glm::dot(pos - a, ab) / len2, 0.0f, 1.0f) : 0;
        const float d = groundDistance(pos, a + ab * t);
        if (d < bestD - 1e-4f) {
            bestD = d;
            routeIndex_ = std::max(routeIndex_, i);
            along = routeAlong_[i] + t * std::sqrt(len2);
        }
    }
    const float lookahead = std::clamp(1.6f + 0.5f * speed, 2.0f, 4.5f);
    const float want = along + lookahead;
    aim = route_.back();
    for (size_t i = 0; i + 1 < route_.size(); ++i)
        if (routeAlong_[i + 1] >= want) {
            const float seg = routeAlong_[i + 1] - routeAlong_[i];
            const float t = seg > 0 ? (want - routeAlong_[i]) / seg : 0;
            aim = route_[i] + (route_[i + 1] - route_[i]) * t;
            break;
        }
    (void)fwd;
    return routeAlong_.back() - along;
}

float Autopilot::cornerSpeedAhead(float remaining) const {
    float v = maxSpeed_;
    const float along = routeAlong_.empty() ? 0 : routeAlong_.back() - remaining;
    for (size_t i = 1; i + 1 < route_.size(); ++i) {
        const float d = routeAlong_[i] - along;
        if (d < -1 || d > 15) continue;
        const float turn =
            std::abs(signedAngle(route_[i] - route_[i - 1], route_[i + 1] - route_[i]));
        const float k = std::clamp((turn - kGentleTurn) / (90 - kGentleTurn), 0.0f, 1.0f);
        const float bend = maxSpeed_ + (kBendSpeed - maxSpeed_) * k;
        v = std::min(v, std::sqrt(bend * bend + 2 * kBrakeDecel * std::max(0.0f, d)));
    }
    return v;
}

void Autopilot::avoidObstacles(Vec3 pos, Vec3& aim) const {
    const Vec3 toAim = flat(aim - pos);
    const float reach = glm::length(toAim);
    if (reach < 0.1f) return;
    const Vec3 dir = toAim / reach;
    const Vec3 side{dir.z, 0, -dir.x}; // to the right of the way ahead
    const Vec3 end = route_.empty() ? aim : route_.back();
    // The nearest obstacle in the way; of two as near, the later one in the order trees,
    // customers, blocked spots (and trees in the order they were found).
    float nearest = std::numeric_limits<float>::infinity();
    size_t nearestOrder = 0;
    Vec3 push{0};
    auto consider = [&](Vec3 o, size_t order) {
        const Vec3 rel = flat(o) - pos;
        const float ahead = glm::dot(rel, dir);
        if (ahead < 0.2f || ahead > reach + 1.5f || ahead > nearest) return;
        if (ahead == nearest && order < nearestOrder) return;
        // Something beyond the stop (the customer waiting there) is not in the way.
        if (groundDistance(flat(o), end) < 3.0f && ahead > groundDistance(pos, end) - 0.5f) return;
        const float lateral = glm::dot(rel, side);
        if (std::abs(lateral) >= kClearance) return;
        nearest = ahead;
        nearestOrder = order;
        const float away = lateral > 0 ? -1.0f : 1.0f;
        push = side * (away * (kClearance - std::abs(lateral)) * 1.3f);
    };
    // Only a tree this close along x can be both within reach ahead and beside the way (a
    // metre spare for rounding): of the trees, sorted by x, only that stretch is looked at.
    const float span = reach + 1.5f + kClearance + 1.0f;
    auto tree = std::lower_bound(trees_.begin(), trees_.end(), pos.x - span,
                                 [](const Tree& t, float x) { return t.at.x < x; });
    for (; tree != trees_.end() && tree->at.x <= pos.x + span; ++tree)
        consider(tree->at, tree->order);
    size_t order = trees_.size();
    for (const std::vector<Vec3>* list : {&customers_, &blocked_})
        for (const Vec3& o : *list)
            consider(o, order++);
    aim += push;
}

void Autopilot::steerToward(Vec3 pos, Vec3 fwd, Vec3 aim, Buttons& b) {
    const Vec3 to = flat(aim - pos);
    const float ld = std::max(0.5f, glm::length(to));
    const float alpha = signedAngle(fwd, to) * kDeg2Rad;
    // Pure pursuit: the front-wheel angle that puts the rear axle on an arc through the aim.
    // Behind the rider the arc is a U-turn: full lock toward it.
    const float steer = std::abs(alpha) > kHalfPi
                            ? (alpha > 0 ? 90.0f : -90.0f)
                            : pmath::atan(2 * wheelBase_ * pmath::sin(alpha) / ld) * kRad2Deg;
    const float limit = std::max(1.0f, std::abs(car_->SteerAngle));
    const float wanted = std::clamp(steer / limit, -1.0f, 1.0f);
    const float now = car_->steerInput;
    b.right = wanted > now + kSteerDeadband;
    b.left = wanted < now - kSteerDeadband;
    b.steer = wanted;
}

void Autopilot::holdSpeed(float speed, float wanted, Buttons& b) {
    targetSpeed = wanted;
    if (speed < wanted - 0.25f)
        b.gas = true;
    else if (speed > wanted + 0.5f && speed > 0.6f)
        b.brake = true; // only while rolling: held at a standstill it would reverse
}

void Autopilot::press(const Ref<HoldButton>& button, bool held, bool& state) {
    if (held == state || !button) return;
    state = held;
    if (held)
        button->OnPointerDown();
    else
        button->OnPointerUp();
}

void Autopilot::apply(const Buttons& b) {
    press(car_->gasPedal, b.gas, held_.gas);
    press(car_->brakePedal, b.brake, held_.brake);
    const bool tilt = car_->useAccelerometerForSteer;
    const bool wheel = !tilt && car_->steeringWheelControl;
    press(car_->leftArrow, b.left && !tilt && !wheel, held_.left);
    press(car_->rightArrow, b.right && !tilt && !wheel, held_.right);
    held_.steer = b.steer;
    if (tilt) tiltTo(b.steer);
    if (wheel)
        turnWheelTo(b.steer);
    else
        letGoOfWheel();
}

void Autopilot::tiltTo(float steer) {
    Input* in = engine().module<Input>();
    const float gain = car_->gyroTiltMultiplier;
    if (!in || gain == 0) return;
    in->setAcceleration({car_->tiltNeutral + steer / gain, 0, -1});
}

void Autopilot::turnWheelTo(float steer) {
    Input* in = engine().module<Input>();
    if (!in) return;
    const Vec2 centre = car_->steeringWheelWheelCenter;
    const float r = kWheelGrip * car_->steeringWheelGuiScale;
    // Clockwise from the top turns the wheel to the right, as far as the finger goes round.
    const float a = std::clamp(steer, -kWheelTravel, kWheelTravel) *
                    car_->steeringWheelMaximumSteerAngle * kDeg2Rad;
    // A finger that went down a few frames ago and holds nothing (the wheel moved, or was
    // not read then) lifts and lands again.
    if (wheelHeld_ && !car_->steeringWheelIsTouching && ++wheelWait_ > 3) letGoOfWheel();
    if (!wheelHeld_) {
        in->touchEvent(kWheelFinger, centre + Vec2(0, r), TouchPhase::Began);
        wheelHeld_ = true;
        wheelWait_ = 0;
        return;
    }
    if (!car_->steeringWheelIsTouching) return;
    in->touchEvent(kWheelFinger, centre + r * Vec2(pmath::sin(a), pmath::cos(a)),
                   TouchPhase::Moved);
}

void Autopilot::letGoOfWheel() {
    if (!wheelHeld_) return;
    wheelHeld_ = false;
    if (Input* in = engine().module<Input>())
        in->touchEvent(kWheelFinger, car_->steeringWheelWheelCenter, TouchPhase::Ended);
}

void Autopilot::drive() {
    if (!findCar() || !graph_) return;
    const Level level = readLevel();
    Buttons b;
    if (level.over)
        mode = Mode::Done;
    else
        ride(level, b);
    apply(b);
}

void Autopilot::ride(const Level& level, Buttons& b) {
    const Moment m{flat(car_->node().position()),
                   glm::normalize(flat(car_->node().forward()) + Vec3(1e-6f, 0, 0)),
                   glm::length(car_->body()->velocity()), engine().time().time};
    if (m.now < backUntil_) { // backing away from whatever stopped us, wheel turned the other way
        mode = Mode::Backing;
        b.brake = true;
        b.left = held_.right;
        b.right = held_.left;
        b.steer = -held_.steer;
        return;
    }
    if (needPlan_) replan();
    if (plan_.empty()) {
        mode = Mode::Waiting;
        holdSpeed(m.speed, 0, b);
        return;
    }
    const RouteLeg leg = plan_.front();
    const Stop& stop = stops_[static_cast<size_t>(leg.stop)];
    if (stop.kind != RouteProblem::Kind::CoolZone && served(stop)) {
        needPlan_ = true;
        return;
    }
    Vec3 aim;
    const float remaining = followRoute(m.pos, m.fwd, m.speed, aim);
    avoidObstacles(m.pos, aim);
    const float wanted = arrive(leg, stop, level, m, remaining);
    holdSpeed(m.speed, wanted, b);
    if (mode == Mode::Riding || wanted > 0) steerToward(m.pos, m.fwd, aim, b);
    watchProgress(m, remaining, b.gas);
}

float Autopilot::arrive(const RouteLeg& leg, const Stop& stop, const Level& level, const Moment& m,
                        float remaining) {
    float wanted = std::min(maxSpeed_, cornerSpeedAhead(remaining));
    wanted = std::min(wanted, std::sqrt(kCreepSpeed * kCreepSpeed +
                                        2 * kBrakeDecel * std::max(0.0f, remaining - 1.0f)));
    const bool zone = stop.kind == RouteProblem::Kind::CoolZone;
    mode = Mode::Riding;
    if (zone && inside(stop, m.pos, 1.0f)) {
        mode = Mode::Cooling;
        wanted = 0;
        if (level.coldness >= std::min(100, leg.coolTo) || !level.present) {
            plan_.erase(plan_.begin());
            needPlan_ = true;
        }
    } else if (!zone && inside(stop, m.pos, kServeMargin)) {
        mode = Mode::Serving;
        wanted = 0;
        if (m.speed < 0.3f) {
            if (settledAt_ < 0) settledAt_ = m.now;
            // Refused (the ice cream melted) or not served for another reason: think again.
            if (m.now - settledAt_ > 1.5) {
                settledAt_ = -1;
                needPlan_ = true;
            }
        }
    } else {
        settledAt_ = -1;
    }
    return wanted;
}

void Autopilot::watchProgress(const Moment& m, float remaining, bool pedalling) {
    if (pedalling && m.speed < 0.3f) {
        if (stillSince_ < 0) stillSince_ = m.now;
    } else {
        stillSince_ = -1;
    }
    if (mode != Mode::Riding || remaining < bestRemaining_ - 1) {
        bestRemaining_ = remaining;
        progressAt_ = m.now;
    }
    if ((stillSince_ >= 0 && m.now - stillSince_ > kStuckSeconds) ||
        m.now - progressAt_ > kNoProgressSeconds) {
        // Whatever stopped the bicycle is just ahead of it: steer round that spot from now on.
        if (stillSince_ >= 0) blocked_.push_back(m.pos + m.fwd * 1.2f);
        stillSince_ = -1;
        progressAt_ = m.now;
        bestRemaining_ = std::numeric_limits<float>::infinity();
        backUntil_ = m.now + kBackSeconds;
        needPlan_ = true;
    }
}
