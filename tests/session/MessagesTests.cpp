// The session's outgoing messages, the ping sequence and the state reports, as the studio
// stand-in receives them.

#include "tests/support/TestHelpers.h"
#include "tests/session/RoadFixture.h"

#include <condition_variable>
#include <mutex>

using namespace tessivox::test;
using namespace ClientAudio;

namespace
{
// The state reports arrive as ERROR_MESSAGE frames too, so the tests below read them through this
// list and pick them out by position.
std::vector<std::string> errorTexts (const StudioStandin& studio)
{
    std::vector<std::string> texts;

    for (const auto& frame : studio.getFrames (ERROR_MESSAGE))
        texts.push_back (frame.message->error_message().error_message());

    return texts;
}

// A text shorter than the prefix compares unequal, so it gives false and needs no length check
// first.
bool startsWith (const std::string& text, const std::string& prefix)
{
    return text.compare (0, prefix.size(), prefix) == 0;
}

} // namespace

TEST_F (RoadTest, ThePingSequenceSetsTheConnectionDelay)
{
    // The bounds are on the measured delay, half the round trip: a reply held back 250 ms gives
    // about 125. Against the stored 40 that is a change of 85 ms and resets the session; 50 is a
    // change of 10 and does not.
    struct Case { int pingDelayMs; int lowest, highest; bool reset; };
    const Case cases[] = {
        { 250, 125, 200, true },    // 40 ms stored, about 125 measured: a reset
        { 100, 50, 85, false },     // about 50 measured: within 50 ms of the stored 40 (margin for a loaded machine)
    };

    makeProcessor();

    for (const auto& c : cases)
    {
        // Put back for both cases, because the wait below recognises a finished measurement by the
        // setting no longer being 40.
        settings().setValue ("connDelayMs", 40);
        studio.setPingDelay (c.pingDelayMs);
        studio.clearFrames();
        log->clear();

        ASSERT_TRUE (connect());
        // Counted after the grant, so that resets made while connecting are not taken for the one
        // the ping may cause.
        const auto resetsAfterGrant = actions.count ("session reset");

        // Ten replies of 250 ms each, one after the other, take at least 2.5 s, hence the long
        // limit.
        ASSERT_TRUE (pumpUntil ([&] { return log->getLines().joinIntoString ("\n").contains (" ping, avg rsp time: "); }, 10000));
        ASSERT_TRUE (pumpUntil ([&] { return settings().getIntValue ("connDelayMs") != 40; }, 2000));

        const auto delay = settings().getIntValue ("connDelayMs");
        EXPECT_GE (delay, c.lowest);
        EXPECT_LE (delay, c.highest);
        EXPECT_EQ (session().getConnDelayTermMs(), delay);
        EXPECT_TRUE (pumpUntil ([&] { return log->contains (" connDelayMs: " + juce::String (delay)); }, 1000));

        // The result is ignored on purpose. Where no reset is expected this wait should run out,
        // and its 100 ms are the time in which an unwanted one could show; the count below
        // decides.
        pumpUntil ([&] { return actions.count ("session reset") > resetsAfterGrant; }, c.reset ? 2000 : 100);
        EXPECT_EQ (actions.count ("session reset") - resetsAfterGrant, c.reset ? 1 : 0) << c.pingDelayMs;

        // Ten requests, one after each reply; a reply after the tenth changes nothing.
        EXPECT_EQ (studio.getFrames (PING_REQ).size(), 10u);
        studio.send (*makeMessage<PING_RSP>());
        pumpMessages (c.pingDelayMs + 100);
        EXPECT_EQ (studio.getFrames (PING_REQ).size(), 10u);
        EXPECT_EQ (settings().getIntValue ("connDelayMs"), delay);
        // Ten answered requests and the one sent by hand above: the late reply is still counted,
        // though it causes neither a request nor a new delay.
        EXPECT_EQ (session().getPing()->getReplyCount(), 11);

        studio.closeClient();
        ASSERT_TRUE (waitForDisconnected());
        // waitForDisconnected accepts a "server disconnected" recorded at any time, so one left
        // over from this case would end the next case's wait too early.
        actions.messages.clear();
    }
}

TEST_F (RoadTest, SendersWaitForTheGrantExceptThoseThatNeedNone)
{
    studio.setPingDelay (-1);
    // Without an answer the link stays made but not granted, which is the state the first half of
    // the test needs.
    studio.setHandler (CONN_REQ, [] (StudioStandin::Connection&, const msg_base&) {});   // no answer yet
    makeProcessor();

    session().signIn();
    ASSERT_TRUE (studio.waitForMessage (CONN_REQ, 5000).message != nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return session().getLinkState() == Session::linkMade; }));

    session().sendModifyQueueSize (1, 12.5);
    session().sendQueueSize();
    session().sendSetCodec();
    session().sendAudioCmd (4, 0.0);
    session().sendClientInfo();
    session().sendPlaybackStatus (true);
    // Sent last as an end mark: once it has arrived, whatever the calls before it sent has arrived
    // as well.
    session().sendErrorMessage ("made, not granted");
    ASSERT_NE (studio.waitForMessage (ERROR_MESSAGE, 3000).message, nullptr);

    std::vector<int> types;
    for (const auto& frame : studio.getFrames())
        types.push_back (frame.message->type());

    // Seven senders were called and two got through; the other five leave no frame while the grant
    // is outstanding.
    EXPECT_EQ (types, (std::vector<int> { CONN_REQ, PLAYBACK_STATUS, ERROR_MESSAGE }));

    // Granted: every sender goes out.
    studio.send (*makeMessage<CONN_RSP> ([] (msg_conn_rsp& rsp) { rsp.set_granted (true); }));
    ASSERT_TRUE (pumpUntil ([&] { return actions.count ("server connected") == 1; }));
    studio.clearFrames();
    // The exact count of five frames further down allows no stray ones. The timer is stopped,
    // handlers already posted are run, and frames still on their way get 100 ms to arrive before
    // the second clearing.
    session().stopTimer (Session::queueTimer);
    drain (session());
    pumpMessages (100);
    studio.clearFrames();
    log->clear();

    settings().setValue ("format", 3);
    session().sendModifyQueueSize (1, 12.5);
    session().sendSetCodec();
    session().sendAudioCmd (4, 0.0);
    session().sendClientInfo();
    // Moved to the end here, so that its frame marks the arrival of the four before it.
    session().sendQueueSize();
    ASSERT_NE (studio.waitForMessage (QUEUE_SIZE, 3000).message, nullptr);

    const auto frames = studio.getFrames();
    // An assertion, since the indexing below needs all five frames.
    ASSERT_EQ (frames.size(), 5u);
    EXPECT_EQ (frames[0].message->modify_queue_size().chan(), 1);
    EXPECT_EQ (frames[0].message->modify_queue_size().delta_ms(), 12.5);

    // Format 3: FLAC, 24 bits, 88.2 kHz; the transmit rate in use stays the granted one's.
    const auto& codec = frames[1].message->set_codec();
    EXPECT_EQ (codec.type(), 0);
    EXPECT_EQ (codec.depth(), 24);
    EXPECT_EQ (codec.rate(), 512001);
    EXPECT_EQ (codec.sample_rate(), 88200.0);

    EXPECT_EQ (frames[2].message->audio_cmd().cmd(), 4);
    // The call passed 0.0, yet the frame carries the session's own delay.
    EXPECT_EQ (frames[2].message->audio_cmd().delay_ms(), 1800.0);   // "delaySize" 6
    EXPECT_EQ (frames[3].message->client_info().sample_rate(), 48000.0);
    EXPECT_EQ (frames[3].message->client_info().buffer_samples(), 512);
    EXPECT_EQ (frames[4].message->queue_size().queue_sizes_size(), 2) << "one per receive channel";

    EXPECT_TRUE (log->contains (" sending modify queue size, chan: 1, deltaMs: 12.5"));
    EXPECT_TRUE (log->contains (" sending set codec, type: 0, depth: 24, rate: 512001"));
    EXPECT_TRUE (log->contains (" sending audio cmd, cmd: 4, delayMs: 1800"));
}

TEST_F (RoadTest, TheServerAsksForStateReportsAndADisconnect)
{
    studio.setPingDelay (-1);
    makeProcessor();
    ASSERT_TRUE (connect());

    // No flag: nothing is sent.
    studio.send (*makeMessage<SEND_STATE>());
    // The check for an empty list means something only after the request has had time to be
    // handled.
    drain (session());
    pumpMessages (100);
    EXPECT_TRUE (errorTexts (studio).empty());

    studio.send (*makeMessage<SEND_STATE> ([] (msg_send_state& state)
    {
        state.set_report_state (true);
        state.set_log_queues (true);
        state.set_log_channels (true);
        state.set_disconnect (true);
    }));

    ASSERT_TRUE (waitForDisconnected());
    EXPECT_TRUE (log->contains (" received msg: CFS_SEND_STATE"));
    EXPECT_TRUE (log->contains (" session - exception: Server commanded disconnect"));

    const auto texts = errorTexts (studio);
    // One XML document, four MODIFY lines and two CHANNEL lines. They arrive although the same
    // message orders the disconnect, so the reports go out before the link is closed.
    ASSERT_EQ (texts.size(), 7u);
    EXPECT_TRUE (startsWith (texts[0], "<?xml")) << texts[0];
    EXPECT_NE (texts[0].find ("type=\"root\" key=\"1000\""), std::string::npos);
    EXPECT_NE (texts[0].find ("\r\n"), std::string::npos);

    EXPECT_TRUE (startsWith (texts[1], "MODIFY - serverQ 0 client Q 0 paused: 0 DAW->plug rate is ")) << texts[1];
    // The two delays agree at 48 kHz: 1.8 s times 48000 is 86400 samples. The threshold's value is
    // left open, and the comparison resumes at bufferState.
    EXPECT_TRUE (startsWith (texts[2], "MODIFY - connDelayMs 10RTDDelayMs 40 delaySamples 86400 delayMS 1800 threshold "))
        << texts[2];
    EXPECT_TRUE (startsWith (texts[2].substr (texts[2].find (" bufferState ")), " bufferState 0"));
    EXPECT_EQ (texts[3], "MODIFY - blockSize 512 sbuffered 0 sToBuff 0 currPlaybackSt 0");
    EXPECT_EQ (texts[4], "MODIFY - dlModeActive 0 isCapturing 0 isProcessing 0");
    EXPECT_EQ (texts[5], "CHANNEL - cts.Size 2 numInput 2 numOutput 2");
    // A block of 512 samples at 48000 Hz lasts 10.67 ms, reported as 11.
    EXPECT_EQ (texts[6], "CHANNEL - sr 48000 blockSize 512 pPeriodMs 11");
}

TEST_F (RoadTest, QueuesAboveTheDelayReportOnTheFirstAndEveryTenth)
{
    studio.setPingDelay (-1);
    makeProcessor();
    ASSERT_TRUE (connect());
    session().stopTimer (Session::queueTimer);

    // The count is shared by the whole process: any twenty reports in a row hold two multiples of ten.
    for (int i = 0; i < 20; ++i)
        studio.send (*makeMessage<QUEUE_SIZE> ([] (msg_queue_size& q) { q.add_queue_sizes (2000.0); }));

    // At the delay: no report.
    studio.send (*makeMessage<QUEUE_SIZE> ([] (msg_queue_size& q) { q.add_queue_sizes (1800.0); }));
    // Its two CHANNEL lines follow the queue reports and so mark the end: two reports of four
    // MODIFY lines each and these two make ten texts.
    studio.send (*makeMessage<SEND_STATE> ([] (msg_send_state& s) { s.set_log_channels (true); }));
    ASSERT_TRUE (pumpUntil ([&] { return errorTexts (studio).size() >= 10; }));
    // Leaves time for a surplus report to arrive, which the exact counts below would then show.
    pumpMessages (100);

    // Counts whole reports by their first line; the other MODIFY lines begin differently.
    int modifyReports = 0;
    for (const auto& text : errorTexts (studio))
        modifyReports += startsWith (text, "MODIFY - serverQ ") ? 1 : 0;

    EXPECT_EQ (modifyReports, 2);
    EXPECT_EQ (errorTexts (studio).size(), 10u);
}

TEST_F (RoadTest, ChannelChangesAreReportedOnlyToALinkAndOnlyWhenTheyChange)
{
    studio.setPingDelay (-1);
    makeProcessor();

    session().setNumChannels (1, 2);   // no link: nothing to tell
    ASSERT_TRUE (connect());

    session().setNumChannels (1, 2);   // the same counts
    const auto host = juce::String (juce::PluginHostType().getHostDescription());
    session().setNumChannels (2, 2);
    // An end mark, which also ensures there is a text to wait for when the host is unknown and no
    // change is reported.
    session().sendErrorMessage ("end");
    ASSERT_NE (studio.waitForMessage (ERROR_MESSAGE, 3000).message, nullptr);
    pumpMessages (100);

    // A host that cannot be told apart ("Unknown") is not reported.
    std::vector<std::string> expected;

    if (! host.contains ("Unknown"))
        expected = { "ERROR, channel mismatch - new in: 2 old in: 1 new out: 2 old out: 2",
                     ("ERROR, DAW: " + host).toStdString() };

    expected.push_back ("end");
    EXPECT_EQ (errorTexts (studio), expected);
    EXPECT_EQ (session().getNumInputs(), 2);
}

TEST_F (RoadTest, TheConnectionDelayCanBeSwitchedOff)
{
    makeProcessor();
    settings().setValue ("connDelayMs", 77);

    // Switching off hides the stored delay without erasing it, so switching on again brings back
    // the 77.
    session().setUseConnDelay (false);
    EXPECT_EQ (session().getConnDelayTermMs(), 0);
    session().setUseConnDelay (true);
    EXPECT_EQ (session().getConnDelayTermMs(), 77);
}

// A full queue met on a thread other than "Session" (a page, the host) is logged there and
// closes the link from the "Session" thread; nothing escapes to the caller.
TEST_F (RoadTest, AFullSendQueueOffTheSessionThreadClosesTheLink)
{
    Gate gate;
    studio.setPingDelay (-1);
    studio.setHandler (CRASH_INFO, [&] (StudioStandin::Connection&, const msg_base&) { gate.wait(); });
    makeProcessor();
    ASSERT_TRUE (connect());
    session().stopTimer (Session::queueTimer);

    // The stand-in stops reading; a message larger than the socket buffers leaves the sender
    // hanging in its write.
    auto sender = session().getSender();
    ASSERT_NE (sender, nullptr);
    session().send (makeMessage<CRASH_INFO>());
    session().sendErrorMessage (juce::String::repeatedString ("x", 24 * 1024 * 1024));
    // An empty queue means the sender has taken the large message and is busy writing it. The
    // pause after it lets the write fill the socket buffers.
    ASSERT_TRUE (pumpUntil ([&] { return sender->getNumQueued() == 0; }));
    juce::Thread::sleep (200);

    // With the sender stuck, these small messages stay queued. The bound allows two more than
    // maxQueued, enough to overflow, and the loop ends as soon as the log shows the exception.
    EXPECT_NO_THROW (
    {
        for (std::size_t i = 0; i <= Sender::maxQueued + 1 && ! log->contains (" session - exception: send, queue full"); ++i)
            session().sendPlaybackStatus (false);
    });

    EXPECT_TRUE (log->contains (" session - exception: send, queue full"));
    EXPECT_TRUE (waitForDisconnected());
    gate.open();
}
