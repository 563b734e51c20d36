// The bicycle table is the one place the store, the ride, the level and the stats cards read.
#include "common/Bicycles.h"
#include "frontend/VehicleSel.h"
#include "level/GameManager.h"
#include "vehicle/CarControllerV2.h"

#include <gtest/gtest.h>

namespace {

TEST(BicycleTable, TheStoreTheRideAndTheLevelReadIt) {
    const CarControllerV2 controller;
    const GameManager level;
    const VehicleSel store;
    ASSERT_EQ(controller.VehicleSpeed.size(), size_t{kBicycleCount});
    ASSERT_EQ(level.CoolingFactor.size(), size_t{kBicycleCount});
    for (int k = 1; k <= kBicycleCount; ++k) {
        const size_t i = static_cast<size_t>(k - 1);
        EXPECT_EQ(controller.VehicleSpeed[i], bicycle(k).speedCap) << k;
        EXPECT_EQ(level.CoolingFactor[i], bicycle(k).warmInterval) << k;
        EXPECT_EQ(store.price(k), bicycle(k).price) << k;
    }
    // Out of the table costs nothing rather than reading past it.
    EXPECT_EQ(store.price(0), 0);
    EXPECT_EQ(store.price(kBicycleCount + 1), 0);
}

TEST(BicycleTable, EachBicycleCostsMoreAndRidesBetter) {
    EXPECT_EQ(bicycle(1).price, 0); // owned from the start
    for (int k = 2; k <= kBicycleCount; ++k) {
        EXPECT_GT(bicycle(k).price, bicycle(k - 1).price) << k;
        EXPECT_GT(bicycle(k).speedCap, bicycle(k - 1).speedCap) << k;
        EXPECT_GE(bicycle(k).warmInterval, bicycle(k - 1).warmInterval) << k;
    }
    // The cards print km/h: the controller's unit is m/s times 3.
    EXPECT_NEAR(topSpeedKmh(1), 18, 1e-4);
    EXPECT_NEAR(topSpeedKmh(kBicycleCount), 30, 1e-4);
}

} // namespace
