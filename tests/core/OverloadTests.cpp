// A session overrun by its host, against the studio stand-in: a host that renders faster than
// real time is reported to the server once per process, and a send ring that the send thread
// cannot empty in time ends the link.

#include "tests/session/RoadFixture.h"

using namespace tessivox::test;
using namespace ClientAudio;

class OverloadTest : public RoadTest
{
protected:
    void SetUp() override
    {
        RoadTest::SetUp();
        makeProcessor();
    }

    // Connects with the host's blocks of `blockSize` samples at 48 kHz.
    void connectWithBlocks (int blockSize, int delaySize)
    {
        session().setDelaySize (delaySize);
        processor->prepareToPlay (48000.0, blockSize);
        block.setSize (2, blockSize);
        ASSERT_TRUE (connect());
        ASSERT_TRUE (drain (session()));
    }

    void runBlock()
    {
        juce::MidiBuffer midi;
        block.clear();
        processor->processBlock (block, midi);
    }

    // Every ERROR_MESSAGE text the stand-in has, once the mark sent after everything before it
    // has arrived (the link's sender keeps the order).
    juce::StringArray errorsUpTo (const juce::String& mark)
    {
        session().send (makeMessage<ERROR_MESSAGE> ([&] (msg_error_message& e) { e.set_error_message (mark.toStdString()); }));
        juce::StringArray texts;

        pumpUntil ([&]
        {
            texts.clear();

            for (const auto& frame : studio.getFrames (ERROR_MESSAGE))
                texts.add (juce::String (frame.message->error_message().error_message()));

            return texts.contains (mark);
        });

        return texts;
    }

    juce::AudioBuffer<float> block;
};

TEST_F (OverloadTest, AHostFasterThanRealTimeIsReportedOncePerProcess)
{
    connectWithBlocks (8192, 4);

    // An offline render, each block handed over once the send thread has taken the one before
    // and sent what it codes of it, until the stream has run twenty-five blocks: far faster than
    // real time, and the send ring never fills, however late the machine runs the send thread (a
    // ring that does fill ends the link: the next test). The link codes 20 ms frames (960 samples
    // at 48 kHz) per channel; blocks the client buffers itself send nothing.
    int streaming = 0;
    juce::int64 samplesSent = 0;

    for (int i = 0; i < 1000 && streaming < 25; ++i)
    {
        const bool sends = session().getBufferState() != Session::CLIENT_BUFFERING;
        runBlock();
        streaming += session().getBufferState() == Session::STREAMING ? 1 : 0;

        if (sends)
        {
            samplesSent += block.getNumSamples();
            const auto packets = (size_t) (2 * (samplesSent / 960));
            ASSERT_TRUE (pumpUntil ([&] { return studio.getFrames (AUDIO).size() >= packets; }))
                << "block " << i << ": " << studio.getFrames (AUDIO).size() << " of " << packets << " packets";
        }
    }

    ASSERT_EQ (streaming, 25);

    const auto queued = [&] (double ms)
    {
        return dispatch (session(), makeMessage<QUEUE_SIZE> ([ms] (msg_queue_size& q) { q.add_queue_sizes (ms); }));
    };
    const auto reports = [] (const juce::StringArray& texts)
    {
        juce::StringArray found;

        for (const auto& text : texts)
            if (text.startsWith ("FTRT"))
                found.add (text);

        return found;
    };

    // 4000 ms queued at the server is not yet a sign of it.
    ASSERT_TRUE (queued (4000.0));
    EXPECT_TRUE (reports (errorsUpTo ("mark 1")).isEmpty());

    ASSERT_TRUE (queued (4001.0));
    const auto first = reports (errorsUpTo ("mark 2"));
    ASSERT_EQ (first.size(), 1);
    ASSERT_TRUE (first[0].startsWith ("FTRT detected - rate is ")) << first[0];
    EXPECT_GT (first[0].fromFirstOccurrenceOf ("rate is ", false, false).getDoubleValue(), 200.0);
    EXPECT_FALSE (log->contains (" error, send queue full"));

    // Once per process.
    ASSERT_TRUE (queued (6000.0));
    EXPECT_EQ (reports (errorsUpTo ("mark 3")), first);
}

TEST_F (OverloadTest, ASendRingTheSendThreadCannotEmptyEndsTheLink)
{
    connectWithBlocks (16384, 7);

    // Blocks as fast as the host can hand them: the send thread takes 16384 samples per channel
    // at a time and codes them, so the rings fill and a block finds one with no room at all.
    const auto until = juce::Time::getMillisecondCounter() + 10000;

    while (! log->contains (" error, send queue full") && juce::Time::getMillisecondCounter() < until)
        runBlock();

    EXPECT_TRUE (log->contains (" error, send queue full"));
    EXPECT_TRUE (waitForDisconnected());
}
