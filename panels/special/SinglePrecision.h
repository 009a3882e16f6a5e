#pragma once

#include "panels/framework/MeterValues.h"

#include <limits>

// Some devices' readings are taken in single precision before they are used (a colour lamp
// of 16777471 shows as 16777472). This is that step for any number the server sends: not
// finite gives 0, beyond the float range gives its end.
inline double inSinglePrecision (double reading) noexcept
{
    constexpr auto largest = (double) std::numeric_limits<float>::max();
    const auto v = meters::finiteOrZero (reading);
    return (double) (float) (v < -largest ? -largest : (v > largest ? largest : v));
}
