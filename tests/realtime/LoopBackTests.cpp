// Wherever the rings play the host's own input in place of the server's audio (client buffering
// after a reflow, a link not granted yet, an offline job holding the link), it comes out exactly
// as the dry path plays it: the input the latency later, louder than full scale included.

#include "tests/realtime/EchoFixture.h"

#include <algorithm>
#include <cmath>

namespace tessivox::test
{
using namespace ClientAudio;

namespace
{
// The test signal at 2.5 times its level (peaks near 2), with 1.5 and -2.0 every 1000 samples.
float loudSignal (juce::int64 sample, int channel)
{
    if (sample % 1000 == 500)
        return channel == 0 ? 1.5f : -2.0f;

    return 2.5f * testSignal (sample, channel);
}

class LoopBackTest : public EchoTest
{
protected:
    // Every output sample from `from` up to `to` is the input exactly `latency` earlier, and the
    // stretch holds samples beyond full scale.
    void expectInputLater (size_t from, size_t to, int latency) const
    {
        for (size_t c = 0; c < 2; ++c)
        {
            const auto& in = host->input[c];
            const auto& out = host->output[c];
            ASSERT_LE (to, out.size());
            float loudest = 0.0f;

            for (size_t t = from; t < to; ++t)
            {
                ASSERT_EQ (out[t], in[t - (size_t) latency]) << "channel " << c << " sample " << t;
                loudest = std::max (loudest, std::abs (out[t]));
            }

            EXPECT_GE (loudest, 1.5f) << "channel " << c;
        }
    }
};
} // namespace

TEST_F (LoopBackTest, TheLoopedBackInputIsNeverClipped)
{
    // After the grant's reflow, client buffering plays the input until the server's audio takes over.
    {
        SCOPED_TRACE ("hand-over");
        start (2, 3);   // FLAC 24 bits at 48 kHz; 600 ms
        const int latency = session().getDelaySamples();
        host->signal = loudSignal;
        host->run (200, true);
        ASSERT_EQ (session().getBufferState(), Session::STREAMING);

        const auto handOver = findHandOver (0, latency);
        ASSERT_GT (handOver, (size_t) latency);
        EXPECT_GE (handOver - (size_t) latency, (size_t) latency / 2) << "the buffer target's worth of input";
        expectInputLater ((size_t) latency, handOver, latency);
        EXPECT_GT (echo->getPacketsReturned(), 0) << "the server's audio took over";
    }

    // An offline job holds the link: the stream plays the input through the rings after a reset.
    {
        SCOPED_TRACE ("offline job");
        auto& cfs = session().getCFSDir().getCFS();
        ASSERT_EQ (cfs.getOfflineProcessState(), offline_process_state::IDLE);
        cfs.handleOfflineProcessEvent (offline_process_event::LOAD_START);
        ASSERT_TRUE (cfs.isOfflineJobActive());

        session().reset (true);
        ASSERT_TRUE (drain (session()));
        const auto from = host->output[0].size();
        const int latency = session().getDelaySamples();
        host->run (150, false);

        expectInputLater (from + (size_t) latency, host->output[0].size(), latency);
    }
}

TEST_F (LoopBackTest, ALinkNotGrantedYetPlaysTheInputUnclipped)
{
    studio.setHandler (CONN_REQ, [] (StudioStandin::Connection&, const msg_base&) {});   // no answer

    makeProcessor();
    session().setFormat (2);
    session().setDelaySize (3);
    processor->prepareToPlay (48000.0, 512);
    ASSERT_TRUE (session().connectToSocket ("127.0.0.1", studio.getPort(), 2000));
    ASSERT_TRUE (pumpUntil ([&] { return ! studio.getFrames (CONN_REQ).empty(); }, 5000));
    ASSERT_TRUE (drain (session()));
    ASSERT_EQ (session().getLinkState(), Session::linkMade);

    host = std::make_unique<SimulatedHost> (*processor, 2, 2, 512, 48000.0);
    host->signal = loudSignal;
    const int latency = session().getDelaySamples();
    host->run (2 * latency / 512 + 20, false);

    ASSERT_EQ (session().getLinkState(), Session::linkMade);
    expectInputLater ((size_t) latency, host->output[0].size(), latency);
}
} // namespace tessivox::test
