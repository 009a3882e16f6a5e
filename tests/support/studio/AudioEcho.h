#pragma once

// The studio's audio, played by the stand-in: answers SET_CODEC, decodes every AUDIO packet with
// the project's own codecs, applies a fixed gain and sends the audio back, coded the same way,
// once the client says GO; reports its queue with QUEUE_SIZE. It can add a chosen delay, jitter
// (packets keep their order), a stall, and a clock skew (the returned stream gains or loses
// samples at a steady rate). It honours MODIFY_QUEUE_SIZE as a server does: a negative delta
// drops that much of the channel's next processed audio, a positive one inserts that much silence.
// It can follow the first loud processed sample of channel 0 with messages of the test's own
// (markers), sent right after the returned packet that carries that sample.
//
// The echo keeps one server queue per channel: what arrived after ARM waits there until GO, then
// each packet goes back as soon as it arrives, plus the delay and the jitter.

#include "tests/support/studio/StudioStandin.h"

#include <memory>
#include <utility>
#include <vector>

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

        // After the returned packet of channel 0 that carries the first processed sample louder
        // than triggerLevel (0: never), these messages go out, in order.
        float triggerLevel = 0.0f;
        std::vector<std::shared_ptr<ClientAudio::msg_base>> triggerMessages;
    };

    // Installs its handlers on the stand-in (SET_CODEC, AUDIO, AUDIO_CMD).
    AudioEcho (StudioStandin& studio, Settings settings);
    ~AudioEcho();

    // Holds every returned packet back for this long from now (a stalled server or network).
    void stallFor (int milliseconds);

    // Changes the delay added to every packet returned from now on (packets keep their order).
    void setDelay (int milliseconds);

    // What passed through.
    int getPacketsReturned() const;
    int getSamplesReturned (int channel) const;
    bool hasGo() const;
    bool hasSentTrigger() const;

    // The MODIFY_QUEUE_SIZE requests received, as (channel, delta ms).
    std::vector<std::pair<int, double>> getQueueChanges() const;

private:
    struct State;
    std::shared_ptr<State> state;
    StudioStandin& studio;
};
} // namespace tessivox::test
