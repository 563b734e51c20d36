// The stats cards of the vehicle screen print the tables the ride uses.
#include "frontend/BicycleStats.h"
#include "level/GameManager.h"
#include "vehicle/CarControllerV2.h"

#include <gtest/gtest.h>

namespace {

// Compares the speed and warming figures of the cards with those a newly made controller and level
// hold, then pins the km/h figure of the first and last bicycle.
TEST(BicycleStats, CardsPrintTheRidingTables) {
    CarControllerV2 controller;
    ASSERT_EQ(controller.VehicleSpeed.size(), 5u);
    // Bicycles count from 1, the arrays from 0.
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(frontend::kTopSpeed[k - 1], controller.VehicleSpeed[static_cast<size_t>(k - 1)]);
    GameManager level;
    ASSERT_EQ(level.CoolingFactor.size(), 5u);
    for (int k = 1; k <= 5; ++k)
        EXPECT_FLOAT_EQ(frontend::kWarmInterval[k - 1],
                        level.CoolingFactor[static_cast<size_t>(k - 1)]);
    EXPECT_NEAR(frontend::TopSpeedKmh(1), 18, 1e-4);
    EXPECT_NEAR(frontend::TopSpeedKmh(5), 30, 1e-4);
}

} // namespace
