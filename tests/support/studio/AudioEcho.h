#pragma once

// The studio's audio, played by the stand-in: answers SET_CODEC, decodes every AUDIO packet with
// the project's own codecs, applies a fixed gain and sends the audio back, coded the same way,
// once the client says GO; reports its queue with QUEUE_SIZE. It can add a chosen delay, jitter
// (packets keep their order), a stall, and a clock skew (the returned stream gains or loses
// samples at a steady rate).
//
// The echo keeps one server queue per channel: what arrived after ARM waits there until GO, then
// each packet goes back as soon as it arrives, plus the delay and the jitter.

#include "tests/support/studio/StudioStandin.h"

#include <memory>

namespace tessivox::test
{
class AudioEcho
{
public:
    struct Settings
    {
        float gain = 0.5f;
        int delayMs = 0;           // added to every returned packet
        int jitterMs = 0;          // plus a random 0 .. jitterMs
        double skewPpm = 0.0;      // > 0: the server's clock runs fast (extra samples returned)
        int queueReportMs = 33;    // QUEUE_SIZE period; 0: none
        unsigned seed = 1;
    };

    // Installs its handlers on the stand-in (SET_CODEC, AUDIO, AUDIO_CMD).
    AudioEcho (StudioStandin& studio, Settings settings);
    ~AudioEcho();

    // Holds every returned packet back for this long from now (a stalled server or network).
    void stallFor (int milliseconds);

    // What passed through.
    int getPacketsReturned() const;
    int getSamplesReturned (int channel) const;
    bool hasGo() const;

private:
    struct State;
    std::shared_ptr<State> state;
    StudioStandin& studio;
};
} // namespace tessivox::test
