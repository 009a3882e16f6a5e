/*
 * Tests the processor's session: its lifetime and the logger that instances share, the thread that
 * runs posted handlers, and the broadcasts, timers and format values that follow from them.
 * Posting returns before the handler has run, so tests post a lambda, wait with drain or pumpUntil
 * and only then look at the result. Tests that read the log file create the folders and the log
 * before the processor, so both outlive it and also see its last lines.
 */
#include <gtest/gtest.h>

#include "core/MainProcessor.h"
#include "tests/support/TestHelpers.h"

#include <atomic>
#include <map>
#include <thread>

using tessivox::test::pumpUntil;

namespace
{
// Collects the action texts a broadcaster sends.
struct ActionRecorder : juce::ActionListener
{
    // The broadcaster delivers these on the message thread, so a test has to pump messages before
    // it reads the list.
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }
    juce::StringArray messages;
};

// Waits until every handler posted so far has run.
void drain (Session& session)
{
    std::atomic<bool> done { false };
    // Works because handlers run one at a time in the order posted: once this marker has run,
    // everything posted before it has finished. Handlers that another thread posts later are not
    // covered.
    session.post ([&] { done = true; });
    ASSERT_TRUE (pumpUntil ([&] { return done.load(); }, 5000));
}
} // namespace

TEST (SessionLifecycle, LogsItsLifeInOrderAndLeavesNoLogger)
{
    tessivox::test::ScopedTestFolders folders;
    tessivox::test::SessionLogFile log (folders);

    {
        MainProcessor processor;
        EXPECT_EQ (juce::Logger::getCurrentLogger(), &processor.getSession().getLogger());
    }

    EXPECT_EQ (juce::Logger::getCurrentLogger(), nullptr);

    // Read after the processor is gone, since the last expected line is written during its
    // destruction.
    const auto lines = log.getLines();
    int from = 0;

    // Each search starts just after the previous hit, so other lines may stand in between but the
    // four must come in this order. A text that is not found leaves at as -1, which fails the
    // check.
    for (auto* text : { " session created", " ~session started", " thread complete", " session deleted" })
    {
        int at = -1;
        for (int i = from; i < lines.size() && at < 0; ++i)
            if (lines[i].endsWith (text))
                at = i;

        EXPECT_GE (at, from) << text;
        from = at + 1;
    }
}

namespace
{
// An instance that logs from a host thread of its own while it lives, and from its "Session"
// thread just before it goes.
class LoggingInstance
{
public:
    explicit LoggingInstance (juce::String nameToUse) : name (std::move (nameToUse)) {}

    // The thread uses this object's members, so it must have ended before they are destroyed. This
    // also holds when a test leaves early without calling finish.
    ~LoggingInstance()
    {
        stop = true;
        writer.join();
    }

    // Ends the host thread, logs 50 lines on the "Session" thread and destroys the processor.
    // Returns how many lines the host thread logged.
    int finish()
    {
        stop = true;
        writer.join();

        // These lines have to be logged from the session's thread, not from the caller's, so that
        // both kinds of thread are covered.
        for (int i = 0; i < sessionLines; ++i)
            processor->getSession().post ([this, i] { juce::Logger::writeToLog (" " + name + " session line " + juce::String (i)); });

        // The handlers use this object and its name, and all 50 must have run before the processor
        // goes.
        drain (processor->getSession());
        processor.reset();
        // Leaves a thread that can be joined, because the destructor joins again and joining an
        // already joined std::thread throws.
        writer = std::thread ([] {});
        return lines;
    }

    Session& session() { return processor->getSession(); }

    static constexpr int sessionLines = 50;
    const juce::String name;

private:
    // Declared before the thread below: members are initialised in this order, so the processor,
    // the flag and the counter exist by the time the thread starts logging.
    std::unique_ptr<MainProcessor> processor = std::make_unique<MainProcessor>();
    std::atomic<bool> stop { false };
    std::atomic<int> lines { 0 };

    // The flag is tested only between rounds and the counter is set after the write, so once the
    // thread is joined the counter equals the number of lines it handed to the logger.
    std::thread writer { [this]
    {
        for (int i = 0; ! stop; ++i)
        {
            juce::Logger::writeToLog (" " + name + " host line " + juce::String (i));
            lines = i + 1;
            juce::Thread::sleep (1);
        }
    } };
};
} // namespace

// Hosts build and destroy instances in any order while the others run: the process's logger is
// shared, never freed under another instance's threads, and every instance's lines reach the file.
TEST (SessionLifecycle, InstancesShareTheLoggerAndKeepEveryLine)
{
    tessivox::test::ScopedTestFolders folders;
    tessivox::test::SessionLogFile log (folders);

    auto first = std::make_unique<LoggingInstance> ("first");
    auto second = std::make_unique<LoggingInstance> ("second");
    auto third = std::make_unique<LoggingInstance> ("third");

    EXPECT_EQ (&first->session().getLogger(), &third->session().getLogger());
    EXPECT_EQ (juce::Logger::getCurrentLogger(), &first->session().getLogger());

    // The middle one goes, then the newest, then the first, each while the others still log.
    std::map<juce::String, int> hostLines;

    for (auto* instance : { &second, &third, &first })
    {
        // Gives every instance still alive time to log, so that the counts compared below are not
        // zero.
        juce::Thread::sleep (30);
        hostLines[(*instance)->name] = (*instance)->finish();
        instance->reset();
    }

    EXPECT_EQ (juce::Logger::getCurrentLogger(), nullptr);

    const auto lines = log.getLines();

    for (const auto& [name, count] : hostLines)
    {
        int host = 0, session = 0;

        for (const auto& line : lines)
        {
            // The name stands between spaces and is followed by the kind of line, so the counts of
            // the three instances and of their two threads cannot mix.
            host += line.contains (" " + name + " host line ") ? 1 : 0;
            session += line.contains (" " + name + " session line ") ? 1 : 0;
        }

        EXPECT_GT (count, 0) << name;
        // Equality catches a line lost while another instance was being destroyed as well as one
        // written twice.
        EXPECT_EQ (host, count) << name;
        EXPECT_EQ (session, LoggingInstance::sessionLines) << name;
    }
}

TEST (SessionThread, HandlersRunOneAtATimeInOrder)
{
    MainProcessor processor;
    auto& session = processor.getSession();

    std::atomic<int> running { 0 }, overlaps { 0 };
    std::vector<int> order;
    std::mutex orderLock;

    auto handler = [&] (int id)
    {
        // fetch_add returns the value before the addition, so anything but 0 means another handler
        // was still inside. The sleep below keeps each handler inside long enough for an overlap
        // to show.
        if (running.fetch_add (1) != 0)
            ++overlaps;

        juce::Thread::sleep (1);
        {
            std::lock_guard<std::mutex> guard (orderLock);
            order.push_back (id);
        }
        running.fetch_sub (1);
    };

    // Ids from 1000 mark this poster, and those from 0 to 49 the test's own thread. Capturing by
    // value fixes i at the moment of posting.
    std::thread other ([&] { for (int i = 0; i < 50; ++i) session.post ([=] { handler (1000 + i); }); });
    for (int i = 0; i < 50; ++i)
        session.post ([=] { handler (i); });
    // Must come before drain, whose marker would otherwise be queued ahead of handlers this thread
    // has yet to post.
    other.join();

    drain (session);
    EXPECT_EQ (overlaps.load(), 0);
    ASSERT_EQ (order.size(), 100u);

    // Each poster's handlers keep their own order.
    int lastMine = -1, lastOther = 999;
    // The two sequences may interleave freely: 0, 1000, 1, 1001 passes, while 1 before 0 fails.
    // The starting values lie one below each poster's first id.
    for (int id : order)
    {
        if (id >= 1000) { EXPECT_GT (id, lastOther); lastOther = id; }
        else            { EXPECT_GT (id, lastMine); lastMine = id; }
    }
}

TEST (SessionThread, AnExceptionInOneHandlerDoesNotStopTheNext)
{
    // The line is read from the session's own log: swapping the process's logger while the
    // instance's threads log would race with them.
    tessivox::test::ScopedTestFolders folders;
    tessivox::test::SessionLogFile log (folders);
    MainProcessor processor;
    auto& session = processor.getSession();

    std::atomic<bool> laterRan { false };
    session.post ([] { throw std::runtime_error ("broken handler"); });
    session.post ([&] { laterRan = true; });

    EXPECT_TRUE (pumpUntil ([&] { return laterRan.load(); }));
    // Waits for the line, which carries the exception's own text, instead of assuming it is
    // already in the file when the later handler has run.
    EXPECT_TRUE (log.waitFor (" session - exception: broken handler"));
}

TEST (SessionActions, FileStoreTextsBecomeBroadcasts)
{
    MainProcessor processor;
    auto& session = processor.getSession();

    struct Case { const char* received; const char* broadcast; };
    const Case cases[] = {
        { "load failed - count", "file load fail" },
        { "load failed - format", "file load fail - format" },
        { "load failed - missing", "file load fail - missing" },
        { "load failed - server", "file load fail - server" },
        { "load failed - changed", "file load fail - changed" },
        { "capture dropped samples", "capture samples dropped" },
        { "cancel arm capture - count", "invalid channel count" },
        { "local file location unwritable - download", "local file location unwritable" },
        { "local file location unwritable - process", "local file location unwritable" },
        { "Load Failed - Count", nullptr },   // compared whole and case-sensitively
        { "some other text", nullptr },
    };

    for (const auto& c : cases)
    {
        ActionRecorder recorder;
        session.addActionListener (&recorder);
        session.post ([&session, text = juce::String (c.received)] { session.handleAction (text); });
        drain (session);
        // Draining covers the session's thread only. This lets the message thread deliver the
        // broadcast, or gives an unwanted one the chance to arrive where none is expected.
        tessivox::test::pumpMessages (20);
        // The broadcaster keeps a pointer to the recorder, which ends with this round of the loop.
        session.removeActionListener (&recorder);

        if (c.broadcast == nullptr)
            EXPECT_TRUE (recorder.messages.isEmpty()) << c.received;
        else
            EXPECT_EQ (recorder.messages, juce::StringArray (c.broadcast)) << c.received;
    }
}

TEST (SessionActions, IdleTimersFollowOfflineJobs)
{
    MainProcessor processor;
    auto& session = processor.getSession();

    session.post ([&] { session.handleAction ("capture stop"); });
    drain (session);
    EXPECT_TRUE (session.isTimerRunning (Session::freeDeviceTimer));
    EXPECT_TRUE (session.isTimerRunning (Session::userIdleTimer)) << "the idle time-out is on by default";
    // The interval is in milliseconds: 900 seconds, or 15 minutes.
    EXPECT_EQ (session.getTimerInterval (Session::userIdleTimer), 900 * 1000);

    // Both timers are running at this point, so the checks below show that this action stops them.
    session.post ([&] { session.handleAction ("processing start"); });
    drain (session);
    EXPECT_FALSE (session.isTimerRunning (Session::freeDeviceTimer));
    EXPECT_FALSE (session.isTimerRunning (Session::userIdleTimer));

    // Writable-location texts leave the timers alone.
    session.post ([&] { session.handleAction ("local file location unwritable - download"); });
    drain (session);
    EXPECT_FALSE (session.isTimerRunning (Session::freeDeviceTimer));
}

TEST (SessionTimers, UnknownTimerIdsDoNothing)
{
    MainProcessor processor;
    auto& session = processor.getSession();

    // The ids -1 and 6 lie just outside the range 0 to 5 checked below, and 42 lies well beyond
    // it.
    for (int id : { -1, 6, 42 })
        session.post ([&session, id] { session.handleTimer (id); });

    drain (session);
    for (int id = 0; id <= 5; ++id)
        EXPECT_FALSE (session.isTimerRunning (id));
}

TEST (SessionFormat, RecordsRateBlockPeriodAndChannels)
{
    MainProcessor processor;
    auto& session = processor.getSession();

    session.setRateAndBlock (48000.0, 512);
    EXPECT_FLOAT_EQ (session.getBlockPeriodMs(), 11.0f);
    session.setRateAndBlock (44100.0, 64);
    // 64 samples at 44100 Hz last 1.45 ms and give 2, so the period is rounded up, not to the
    // nearest. The 512 samples at 48000 Hz above last 10.67 ms and give 11.
    EXPECT_FLOAT_EQ (session.getBlockPeriodMs(), 2.0f);

    session.setNumChannels (1, 2);
    EXPECT_EQ (session.getNumInputs(), 1);
    EXPECT_EQ (session.getCFSDir().getNumInputChannels(), 1);
    // The second call to setRateAndBlock replaced the first one's 48000.
    EXPECT_EQ (session.getCFSDir().getHostSampleRate(), 44100.0);
}
