// A session goes promptly whatever its link is doing, and the link's start is strict: a server
// that never answers is left, and the reflow messages go out once per grant.

#include "tests/session/RoadFixture.h"

#include <chrono>

namespace tessivox::test
{
namespace
{
using namespace ClientAudio;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr auto destructionBound = milliseconds (1000);

// Destroys the processor; how long that took.
Clock::duration destroy (std::unique_ptr<MainProcessor>& processor)
{
    const auto start = Clock::now();
    processor.reset();
    return Clock::now() - start;
}

int countAudioCommands (const StudioStandin& studio, msg_audio_cmd::audio_cmd_type command)
{
    int count = 0;

    for (const auto& frame : studio.getFrames (AUDIO_CMD))
        if (payloadOf<AUDIO_CMD> (*frame.message).cmd() == command)
            ++count;

    return count;
}

void runBlocks (MainProcessor& processor, int count)
{
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;

    for (int i = 0; i < count; ++i)
    {
        block.clear();
        processor.processBlock (block, midi);
    }
}
} // namespace

// The server stops reading, so the sender's write hangs, and a ping falls due on the "Session"
// thread: the ping must not wait behind that write, and the session goes at once.
TEST_F (RoadTest, DestroyingWhileTheServerStopsReadingWithAPingDueReturnsAtOnce)
{
    makeProcessor();
    ASSERT_TRUE (connect());

    // Shared with the observer: the stand-in's reader calls it for the frames still queued after
    // this test body has ended.
    auto reading = std::make_shared<Gate>();
    auto stalledFlag = std::make_shared<std::atomic<bool>> (false);
    auto& stalled = *stalledFlag;

    studio.setFrameObserver ([reading, stalledFlag] (const StudioStandin::Frame& frame)
    {
        if (frame.message->type() == ERROR_MESSAGE && ! stalledFlag->exchange (true))
            reading->wait();
    });

    // Far more than the socket buffers of both sides hold.
    const juce::String large (std::string (60000, 'x').c_str());

    for (int i = 0; i < 200; ++i)
        session().sendErrorMessage (large);

    ASSERT_TRUE (pumpUntil ([&] { return stalled.load(); }));
    juce::Thread::sleep (300);

    session().post ([this] { session().handleTimer (Session::pingTimer); });
    juce::Thread::sleep (100);

    session().removeActionListener (&actions);
    const auto took = destroy (processor);
    reading->open();

    EXPECT_LT (took, destructionBound);
    EXPECT_FALSE (log->contains (" thread Session did not exit!"));
}

// The sign-in's connect waits on an address that never answers: the session goes at once.
TEST_F (RoadTest, DestroyingWhileTheConnectHangsReturnsAtOnce)
{
    SilentListener silent;
    ASSERT_GT (silent.getPort(), 0);

    makeProcessor();
    settings().setValue ("serverPort", silent.getPort());
    session().signIn();

    ASSERT_TRUE (pumpUntil ([&]
    {
        return log->contains (" connecting to audio server, addr: 127.0.0.1, port: " + juce::String (silent.getPort()));
    }));
    juce::Thread::sleep (200);
    ASSERT_EQ (session().getNumWebJobs(), 1);

    session().removeActionListener (&actions);
    const auto took = destroy (processor);

    EXPECT_LT (took, destructionBound);
    EXPECT_FALSE (log->contains (" thread Session did not exit!"));
}

// A server that takes the connection and never answers CONN_REQ is left after the grant
// time-out, with a status text that says so.
TEST_F (RoadTest, AServerThatNeverAnswersTheRequestIsLeftAfterTheGrantTimeOut)
{
    studio.setHandler (CONN_REQ, [] (StudioStandin::Connection&, const msg_base&) {});
    makeProcessor();

    session().signIn();
    ASSERT_TRUE (pumpUntil ([&] { return session().getLinkState() == Session::linkMade; }));
    const auto madeAt = Clock::now();

    ASSERT_TRUE (pumpUntil ([&] { return session().getLinkState() == Session::notConnected; },
                            Session::grantTimeoutMs + 5000));

    EXPECT_GE (Clock::now() - madeAt, milliseconds (Session::grantTimeoutMs - 500));
    EXPECT_EQ (session().getStatusText(), "Audio server did not answer");
    EXPECT_TRUE (studio.waitForNoClient (2000));
}

// A reflow pending from before the connection runs while the link waits for its grant; its
// messages must not follow the grant as well as the grant's own reflow.
TEST_F (RoadTest, TheGrantSendsArmClientInfoAndCodecOnce)
{
    makeProcessor();
    processor->prepareToPlay (48000.0, 512);

    // The "Session" thread is kept busy when the request arrives, so the grant and the first
    // block's reflow queue up behind it in that order.
    Gate busy;
    std::atomic<bool> held { false };

    studio.setFrameObserver ([&] (const StudioStandin::Frame& frame)
    {
        if (frame.message->type() == CONN_REQ && ! held.exchange (true))
            session().post ([&busy] { busy.wait(); });
    });

    session().signIn();
    ASSERT_TRUE (pumpUntil ([&] { return held.load() && session().getLinkState() == Session::linkMade; }));
    juce::Thread::sleep (200);   // the grant arrives and waits in the queue

    runBlocks (*processor, 1);   // reflows the link that is not yet granted
    busy.open();

    ASSERT_TRUE (pumpUntil ([&] { return actions.count ("server connected") == 1; }));
    runBlocks (*processor, 20);  // the grant's reset reflows again
    ASSERT_TRUE (drain (session()));
    juce::Thread::sleep (200);

    EXPECT_EQ (countAudioCommands (studio, msg_audio_cmd::ARM), 1);

    // CLIENT_INFO and SET_CODEC: once from the grant's reset, once with its reflow's ARM.
    EXPECT_EQ (studio.getFrames (CLIENT_INFO).size(), 2u);
    EXPECT_EQ (studio.getFrames (SET_CODEC).size(), 2u);
}
} // namespace tessivox::test
