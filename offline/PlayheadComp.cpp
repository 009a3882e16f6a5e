/*
 * Draws the playback marker and lets a click set where playback starts. Positions are kept as
 * fractions of the track, so they survive a resize; markerX() turns them into pixels when
 * painting. The timer polls the session's play position and derives the current fraction from it,
 * while a click writes the start fraction to the file store and to the source directory's tree.
 */
#include "offline/PlayheadComp.h"

#include "core/Session.h"
#include "offline/OfflineImages.h"

PlayheadComp::PlayheadComp (Session& s, OfflineHost hostFacts)
    : session (s), fileStore (s.getCFSDir()), host (hostFacts)
{
    marker = offlineimages::playhead();

    const auto source = fileStore.getSourceDir();
    startFraction = (float) (double) source.getProperty ("playhead_start", 0.0);
    currentFraction = 0.0f;
    fileLengthMs = fileStore.getItemLengthMs ((int) source.getProperty ("selected_source", 0));

    startTimer (timerMs);

    // The server starts from the file's beginning until the user clicks; the marker goes back to
    // the saved start point at the first tick.
    fileStore.setPlayheadFraction (0.0f);
}

PlayheadComp::~PlayheadComp()
{
    stopTimer();
}

// Samples become milliseconds through the rate: 4800 samples at 48000 Hz give 100 ms, and 150 ms
// with an included delay of 50 ms. The negated test also catches a rate that is not a number.
int PlayheadComp::latencyMs (int bufferTargetSamples, double sampleRate, double delayMs, bool includesDelay) noexcept
{
    if (! (sampleRate > 0.0))
        return 0;

    const auto buffered = (float) ((double) ((float) bufferTargetSamples * 1000.0f) / sampleRate);
    return (int) ((double) buffered + (includesDelay ? delayMs : 0.0));
}

float PlayheadComp::markerFraction (float elapsedMs, float lengthMs, int latency, float start) noexcept
{
    if (! (lengthMs > 0.0f))
        return start;

    // With 3000 ms elapsed, 1000 ms latency, a 10000 ms file and start 0.25, this gives 0.2 + 0.25
    // = 0.45. Until the latency has passed, the inner maximum holds the marker at its start.
    return juce::jmin (1.0f, juce::jmax (0.0f, (elapsedMs - (float) latency) / lengthMs) + start);
}

int PlayheadComp::markerX (float fraction) const noexcept
{
    return track.getX() - trackInset + (int) ((float) track.getWidth() * fraction);
}

void PlayheadComp::timerCallback()
{
    const float elapsed = session.getPlayPositionMs();
    lastElapsedMs = elapsed;
    const auto length = (float) fileLengthMs;

    if (length > 0.0f && elapsed > 0.0f)
    {
        const auto latency = latencyMs (session.getBufferTargetSamples(), session.getSampleRate(), session.getDelayMs(),
                                        host.latencyIncludesDelay);
        const auto next = markerFraction (elapsed, length, latency, startFraction);

        if (next != currentFraction)
        {
            currentFraction = next;
            repaint();
        }
    }
    else if (currentFraction != startFraction)
    {
        currentFraction = startFraction;
        repaint();
    }
}

void PlayheadComp::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    // The start point moves only while the host is stopped.
    lastElapsedMs = session.getPlayPositionMs();

    if (lastElapsedMs != 0.0f || track.getWidth() <= 0)
        return;

    // A click in the inset beside the track is clamped to 0 or 1.
    const auto fraction = juce::jlimit (0.0f, 1.0f, (float) (e.x - track.getX()) / (float) track.getWidth());
    startFraction = currentFraction = fraction;
    fileStore.setPlayheadFraction (fraction);
    fileStore.getSourceDir().setProperty ("playhead_start", (double) fraction, nullptr);
    repaint();
}

void PlayheadComp::enablementChanged()
{
    setAlpha (isEnabled() ? 1.0f : 0.5f);
}

void PlayheadComp::paint (juce::Graphics& g)
{
    if (marker.isValid() && ! g.getClipBounds().isEmpty())
        g.drawImageAt (marker, markerX (currentFraction), 0);
}

void PlayheadComp::resized()
{
    track = { trackInset, 0, getWidth() - 2 * trackInset, getHeight() };
}
