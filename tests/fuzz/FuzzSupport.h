#pragma once

// What the fuzz targets share: a process logger that drops the lines the readers write when they
// refuse an input, and a check whose failure aborts (libFuzzer then keeps the input).

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace fuzzing
{
struct SilentLogger : juce::Logger
{
    void logMessage (const juce::String&) override {}
};

// Makes a silent logger the process's logger; it lives for the whole run.
inline void silenceLog()
{
    static SilentLogger silent;
    juce::Logger::setCurrentLogger (&silent);
}

inline void check (bool condition)
{
    if (! condition)
        std::abort();
}
} // namespace fuzzing
