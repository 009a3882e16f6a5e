#pragma once

#include "offline/OfflineHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

class CFSDir;
class Session;

// The marker over the SOURCE page's waveform: where server-file playback starts, and while the
// host plays, where it is. A click while the host is stopped moves the start point. The marker
// follows the session's elapsed playback time on a 30 ms timer. [message thread]
class PlayheadComp : public juce::Component,
                     private juce::Timer
{
public:
    static constexpr int timerMs = 30;
    static constexpr int trackInset = 6;   // the track starts 6 px in and ends 6 px short

    PlayheadComp (Session& session, OfflineHost host);
    ~PlayheadComp() override;

    // The selected source file's length in milliseconds (0: none; the marker stays at its start).
    void setFileLength (juce::int64 milliseconds) noexcept { fileLengthMs = milliseconds; }
    juce::int64 getFileLength() const noexcept { return fileLengthMs; }

    float getStartFraction() const noexcept { return startFraction; }
    float getCurrentFraction() const noexcept { return currentFraction; }
    juce::Rectangle<int> getTrack() const noexcept { return track; }

    // The latency between the host's play position and what plays, in whole milliseconds, from
    // the pre-buffer target (samples), the host rate and the chosen delay.
    static int latencyMs (int bufferTargetSamples, double sampleRate, double delayMs, bool includesDelay) noexcept;

    // Where the marker stands after `elapsedMs` of playback of a file of `lengthMs`.
    static float markerFraction (float elapsedMs, float lengthMs, int latency, float start) noexcept;

    // The left edge of the marker picture for a fraction of the track.
    int markerX (float fraction) const noexcept;

    // One tick of the timer, for the benchmarks. [message thread]
    void tick() { timerCallback(); }

    void mouseDown (const juce::MouseEvent&) override;
    void enablementChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void timerCallback() override;

    Session& session;
    CFSDir& fileStore;
    const OfflineHost host;
    juce::Image marker;
    juce::Rectangle<int> track;
    juce::int64 fileLengthMs = 0;
    float startFraction = 0.0f, currentFraction = 0.0f, lastElapsedMs = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlayheadComp)
};
