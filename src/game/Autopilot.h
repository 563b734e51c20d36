#pragma once

#include "game/RoutePlanner.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeInfo.h"

#include <string>
#include <vector>

class CarControllerV2;
class Deliver;
class GameManager;
class HoldButton;
class RoadGraph;

// Rides a level by itself through the same hold buttons a player presses (pedal, brake, left,
// right), and steers as the player chose: the arrows, a tilt of the phone or a finger on the
// on-screen wheel. It plans a route over the level's road graph to the unserved delivery points,
// detours through cool zones when the ice cream would otherwise arrive too warm, stops inside
// each point slowly enough to be served, and steers round trees and customers. It reads the
// level's state and never moves a body or writes game state.
class Autopilot : public platform::Behaviour {
public:
    // What it is doing, for --inspect and tests (by the names below).
    enum class Mode { Waiting, Riding, Serving, Cooling, Backing, Done };
    Mode mode = Mode::Waiting;
    std::string target;    // the stop ridden to
    float targetSpeed = 0; // m/s
    int plannedLegs = 0;
    float plannedSeconds = 0;

    void start() override;
    // Sets the buttons for this frame; called where a player's input arrives.
    void drive();

    static void describe(platform::TypeInfo<Autopilot>& t);

private:
    struct Stop {
        platform::Ref<platform::SceneObject> object;
        mutable platform::Ref<Deliver> deliver; // asked every frame whether it is served
        RouteProblem::Kind kind = RouteProblem::Kind::Delivery;
        platform::Vec3 position{0};
        int node = -1;
        float radius = 1.5f;                 // delivery trigger, metres
        platform::Vec2 halfSize{1, 1};       // cool zone, local x and z, metres
        platform::Quat rotation{1, 0, 0, 0}; // cool zone
    };
    struct Level {
        bool present = false; // the vehicle has a level controller
        int coldness = 100, sales = 0, target = 0;
        bool over = false;
        float secondsPerPoint = 0.4f;
    };
    struct Buttons {
        bool gas = false, brake = false, left = false, right = false;
        float steer = 0; // -1..1, what the tilt and the wheel are set to
    };
    // Where the car is this frame: on the ground plane, its heading, m/s, and game time.
    struct Moment {
        platform::Vec3 pos, fwd;
        float speed;
        double now;
    };

    bool findCar();
    Level readLevel() const;
    bool served(const Stop& s) const;
    bool inside(const Stop& s, platform::Vec3 p, float margin) const;
    // A plan from here: the stops as they stand now, the rides between them, the best order.
    void replan();
    // Unserved delivery points (and their customers) and every cool zone.
    void findStops();
    RouteProblem routeProblem(const Level& level, platform::Vec3 pos) const;
    // Metres from the car (row and column 0) and between the stops, along the roads.
    std::vector<std::vector<float>> stopDistances(const std::vector<RouteProblem::Kind>& kinds,
                                                  platform::Vec3 pos) const;
    // Keeps the plan's legs, less a zone already done with, and sets off on the first.
    void takePlan(const RoutePlan& plan, int coldness, platform::Vec3 pos);
    void routeTo(const Stop& s);
    // This frame's buttons while the level runs.
    void ride(const Level& level, Buttons& b);
    // The speed wanted on the leg to `stop`, and whether it is being cooled or served there.
    float arrive(const RouteLeg& leg, const Stop& stop, const Level& level, const Moment& m,
                 float remaining);
    // Stuck against something, or going round in circles: back off and find the way again.
    void watchProgress(const Moment& m, float remaining, bool pedalling);
    // Where a route from `pos` can start: graph nodes with what reaching each costs, metres,
    // `join` where the route meets the road, and the edges the rider is on, which the route
    // must not ride back along (turning round is costed at the start instead).
    struct Entry {
        std::vector<std::pair<int, float>> starts;
        std::vector<std::pair<int, int>> onEdges;
        platform::Vec3 join{0};
    };
    Entry entries(platform::Vec3 pos, platform::Vec3 fwd) const;
    std::vector<float> distancesFromCar(std::vector<int>* prev, platform::Vec3* join) const;
    // Distance along the route from the car's nearest point to its end, and the point the
    // car steers for.
    float followRoute(platform::Vec3 pos, platform::Vec3 fwd, float speed, platform::Vec3& aim);
    float cornerSpeedAhead(float along) const;
    void avoidObstacles(platform::Vec3 pos, platform::Vec3& aim) const;
    void steerToward(platform::Vec3 pos, platform::Vec3 fwd, platform::Vec3 aim, Buttons& b);
    void holdSpeed(float speed, float wanted, Buttons& b);
    void press(const platform::Ref<HoldButton>& button, bool held, bool& state);
    void apply(const Buttons& b);
    // Tilt and wheel steering: the phone's sideways tilt, or a finger held on the wheel's rim
    // at the angle that gives `steer`.
    void tiltTo(float steer);
    void turnWheelTo(float steer);
    void letGoOfWheel();

    platform::Ref<CarControllerV2> car_;
    mutable platform::Ref<GameManager> level_; // the car's level controller, read every frame
    platform::Ref<RoadGraph> graph_;
    std::vector<Stop> stops_;
    struct Tree {
        platform::Vec3 at; // on the ground
        size_t order;      // as found
    };
    std::vector<Tree> trees_;               // fixed for the level, sorted by x
    std::vector<platform::Vec3> customers_; // of the unserved points, found at each plan
    std::vector<platform::Vec3> blocked_;   // where the bicycle got stuck
    std::vector<RouteLeg> plan_;
    std::vector<platform::Vec3> route_; // polyline of the leg being ridden
    std::vector<float> routeAlong_;     // distance from the route's start at each point
    size_t routeIndex_ = 0;             // segment the car is on
    float wheelBase_ = 1.1f;            // metres, measured from the wheel contacts
    float maxSpeed_ = 5;                // m/s, the bicycle's cap
    Buttons held_;
    bool wheelHeld_ = false;
    int wheelWait_ = 0;      // frames the finger has been down without holding the wheel
    double stillSince_ = -1; // game time the car stopped moving while it should ride
    double backUntil_ = 0;
    float bestRemaining_ = 0; // nearest the car has come to the stop on this route, metres
    double progressAt_ = 0;   // game time it last came a metre nearer
    double settledAt_ = -1;   // game time the car came to rest inside a delivery point
    bool needPlan_ = true;
};

CC_ENUM(Autopilot::Mode, {"waiting", Autopilot::Mode::Waiting}, {"riding", Autopilot::Mode::Riding},
        {"serving", Autopilot::Mode::Serving}, {"cooling", Autopilot::Mode::Cooling},
        {"backing", Autopilot::Mode::Backing}, {"done", Autopilot::Mode::Done})
