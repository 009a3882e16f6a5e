#pragma once

// A processor connected to the echoing studio stand-in, with a simulated host at 48 kHz and
// 512 samples. The host runs either on the test's (message) thread, which then runs no timers,
// or on an audio thread of its own while the message thread keeps pumping, so that the session's
// timers (queue reports, the mute after a stop) run as they do in a real host.

#include "core/audio/SampleConverters.h"
#include "tests/realtime/HostClock.h"
#include "tests/session/RoadFixture.h"
#include "tests/support/studio/AudioEcho.h"

#include <atomic>
#include <thread>

namespace tessivox::test
{
inline float quantise24 (float x)
{
    int32_t v = 0;
    float y = 0.0f;
    floatToFlac24 (&x, 1, &v);
    flac24ToFloat (&v, 1, &y);
    return y;
}

class EchoTest : public RoadTest
{
protected:
    void start (int format, int delaySize, AudioEcho::Settings echoSettings = {},
                std::vector<ClientAudio::equip_info> devices = {}, int blockSize = 512)
    {
        if (! devices.empty())
            studio.grantConnections (std::move (devices));

        makeProcessor();
        session().setFormat (format);
        session().setDelaySize (delaySize);
        processor->prepareToPlay (48000.0, blockSize);
        echo = std::make_unique<AudioEcho> (studio, echoSettings);
        ASSERT_TRUE (connect());
        ASSERT_TRUE (drain (session()));
        host = std::make_unique<SimulatedHost> (*processor, 2, 2, blockSize, 48000.0);
    }

    // Runs the blocks at the real-time pace on an audio thread while this thread pumps messages.
    void play (int blocks, const std::function<bool()>& betweenBlocks = {})
    {
        std::atomic<bool> done { false };
        std::thread audio ([&]
        {
            host->run (blocks, true, betweenBlocks);
            done = true;
        });

        pumpUntil ([&] { return done.load(); }, blocks * 20 + 10000);
        audio.join();
    }

    void TearDown() override
    {
        host.reset();
        echo.reset();
        RoadTest::TearDown();
    }

    std::vector<int> types (std::initializer_list<ClientAudio::msg_type> wanted) const
    {
        std::vector<int> out;

        for (const auto& frame : studio.getFrames())
            for (auto type : wanted)
                if (frame.message->type() == type)
                    out.push_back (frame.message->type() == ClientAudio::AUDIO_CMD ? 1000 + frame.message->audio_cmd().cmd()
                                                                                   : type);

        return out;
    }

    // The first output sample, from `from` on, that differs from the dry input `latency` earlier:
    // where the server's audio takes over from the looped-back input. 0 when there is none.
    size_t findHandOver (size_t channel, int latency, size_t from = 0) const
    {
        const auto& in = host->input[channel];
        const auto& out = host->output[channel];

        for (size_t t = std::max (from, (size_t) latency); t < out.size(); ++t)
            if (out[t] != in[t - (size_t) latency])
                return t;

        return 0;
    }

    std::unique_ptr<AudioEcho> echo;
    std::unique_ptr<SimulatedHost> host;
};
} // namespace tessivox::test
