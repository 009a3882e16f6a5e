#pragma once

// The process's peak resident memory, for benchmarks that report what a piece of work costs.

#include <fstream>
#include <malloc.h>
#include <string>

namespace tessivox::bench
{
// The process's peak resident memory in kB (VmHWM).
inline long peakResidentKb()
{
    std::ifstream status ("/proc/self/status");
    std::string line;

    while (std::getline (status, line))
        if (line.rfind ("VmHWM:", 0) == 0)
            return std::stol (line.substr (6));

    return 0;
}

// Gives freed memory back to the system, then lowers the recorded peak to the current resident
// size, so that a later peak measures what came after (and not pages the allocator kept).
inline void resetPeakResident()
{
    malloc_trim (0);
    std::ofstream ("/proc/self/clear_refs") << "5";
}
} // namespace tessivox::bench
