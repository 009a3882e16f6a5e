#pragma once

#include <cstddef>

// Watches the size of every heap allocation the test program makes, on any thread.
namespace allocationProbe
{
void reset() noexcept;             // forget the largest size seen so far
std::size_t largest() noexcept;    // the largest single allocation since the last reset
} // namespace allocationProbe
