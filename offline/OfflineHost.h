#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// What the offline pages need to know of the program they run in: the standalone program has no
// host transport to capture from, some hosts let the plug-in choose its bounce format, and some
// report their play position after the plug-in's latency rather than before it.
struct OfflineHost
{
    bool standalone = false;

    // Ableton Live, Reaper and the standalone program: the format choice of the bounce page holds;
    // every other host decides it by the track the plug-in is on.
    bool formatChoiceFree = false;

    // Logic, Reaper and the standalone program: the playhead's latency includes the chosen delay.
    bool latencyIncludesDelay = false;

    // The facts for the processor's wrapper and the host that loaded it.
    static OfflineHost of (const juce::AudioProcessor& processor);

    // The facts for a program kind and host, as the two flags say.
    static OfflineHost make (bool standalone, bool liveOrReaper, bool logicOrReaper);
};
