#pragma once

#include <cstdint>

// One row of a booking: one device's share of a reservation from start to end.
struct ReservationCost
{
    std::int32_t scheduleId = 0;
    std::int64_t start = 0;         // seconds since 1970-01-01 UTC
    std::int64_t end = 0;           // same unit
    float cost = 0.0f;              // credits the device's share costs
    std::int32_t freeSeconds = 0;   // taken from the device's time bank: the whole length, or 0
};
