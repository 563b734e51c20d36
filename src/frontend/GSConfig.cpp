/*
 * Holds the start-up screen on a timer, then changes scene. The timer finds its method by name, so
 * the string given in awake() and the entry made in describe() must agree.
 */
#include "frontend/GSConfig.h"

#include "platform/core/Engine.h"
#include "platform/scene/SceneManager.h"

// Identifiers of the games service's leaderboard and achievements (build settings).
std::string GSConfig::LB_1 = "cc_leaderboard_sales";
std::string GSConfig::ACH_1 = "cc_achievement_first_cone";
std::string GSConfig::ACH_2 = "cc_achievement_ten_customers";
std::string GSConfig::ACH_3 = "cc_achievement_second_bicycle";
std::string GSConfig::ACH_4 = "cc_achievement_all_bicycles";
std::string GSConfig::ACH_5 = "cc_achievement_all_levels";
bool GSConfig::isSignG = false;

void GSConfig::awake() {
    engine().invoke(*this, "Load", kMenuDelay);
}

void GSConfig::Load() {
    // Goes by position, not name: reordering the scene list changes where this leads.
    engine().scenes().loadScene(1);
}

void GSConfig::authenticationSucceededEvent() {
    isSignG = true;
}

void GSConfig::describe(platform::TypeInfo<GSConfig>& t) {
    t.CC_METHOD(GSConfig, Load).CC_METHOD(GSConfig, authenticationSucceededEvent);
}
