// The user's cancel of the upload under way crossing the server's answer to its START_UL: the
// answer is handled while the message thread is inside the cancel, and the file queued behind
// still goes out under its own announcement, whole.

#include "tests/filestore/FileStoreFixture.h"

#include <condition_variable>
#include <mutex>

namespace tessivox::test
{
using namespace ClientAudio;

namespace
{
// Runs an action when an Item leaves the tree: at that point the message thread is inside the
// cancel that removes it.
struct ItemRemoval : juce::ValueTree::Listener
{
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree& child, int) override
    {
        if (child["key"].toString() == key && action)
            std::exchange (action, {}) ();
    }

    juce::String key;
    std::function<void()> action;
};

// Set from whichever thread the controller broadcasts on but the message thread.
class OffMessageThreadText
{
public:
    void heard()
    {
        if (juce::MessageManager::getInstance()->isThisTheMessageThread())
            return;

        {
            const std::lock_guard<std::mutex> guard (lock);

            if (! armed)
                return;

            done = true;
        }

        wake.notify_all();
    }

    void arm()
    {
        const std::lock_guard<std::mutex> guard (lock);
        armed = true;
    }

    bool waitFor (int timeoutMs)
    {
        std::unique_lock<std::mutex> guard (lock);
        return wake.wait_for (guard, std::chrono::milliseconds (timeoutMs), [this] { return done; });
    }

private:
    std::mutex lock;
    std::condition_variable wake;
    bool armed = false, done = false;
};
} // namespace

TEST_F (FileStoreTest, AUsersCancelThatCrossesTheServersReadyToReceiveLeavesTheNextFileWhole)
{
    start();
    studio.clearFrames();

    // The server is ready only when told to here, once for each file.
    store->withhold (FileStore::Reply::readyToReceive);

    const auto ready = [&]
    {
        studio.send (*makeMessage<CFS_ADD_AUDIO_FROM_FILE> ([] (msg_cfs_add_audio_from_file& m)
        {
            m.set_event (msg_cfs_add_audio_from_file::READY_TO_RECV);
        }));
    };

    const auto startsOf = [&]
    {
        int starts = 0;

        for (const auto& frame : studio.getFrames (CFS_ADD_AUDIO_FROM_FILE))
            starts += frame.message->cfs_add_audio_from_file().event() == msg_cfs_add_audio_from_file::START_UL ? 1 : 0;

        return starts;
    };

    writeAudioFile (files / "First.wav", AudioFileType::wav, 24, 2, 48000, 48000.0, 1);
    const auto nextAudio = writeAudioFile (files / "Next.wav", AudioFileType::wav, 24, 1, 3000, 48000.0, 2);

    const auto first = dir().addFiles ((files / "First.wav").getFullPathName(), 0, false);
    const auto next = dir().addFiles ((files / "Next.wav").getFullPathName(), 2, false);
    ASSERT_TRUE (first.isNotEmpty() && next.isNotEmpty());
    ASSERT_TRUE (pumpUntil ([&] { return cfs().getFileUploadState() == CFS::FileUploadState::WAITING_TO_SEND; }));

    // The server's READY_TO_RECV for the first file is sent, and handled by the "Session" thread
    // (which then broadcasts), while the message thread is held inside the user's cancel.
    OffMessageThreadText answered;
    cfs().setBroadcastHookForTests ([&] (const juce::String&) { answered.heard(); });

    bool crossed = false;
    ItemRemoval removal;
    removal.key = first;
    removal.action = [&]
    {
        answered.arm();
        ready();
        crossed = answered.waitFor (10000);
    };

    dir().addTreeListener (&removal);
    const auto toldChanged = actions.count ("file load fail - changed");
    ASSERT_TRUE (dir().cancelUpload (first));
    dir().removeTreeListener (&removal);
    ASSERT_TRUE (crossed) << "the server's answer was handled inside the cancel";

    ASSERT_TRUE (pumpUntil ([&] { return startsOf() == 2; })) << "the next file's START_UL";
    ready();
    ASSERT_TRUE (waitForServerFile (next.toStdString()));
    ASSERT_TRUE (waitForIdleQueues());
    cfs().setBroadcastHookForTests ({});

    EXPECT_TRUE (store->getFile (next.toStdString())->audio == nextAudio.samples);
    EXPECT_FALSE (store->getFile (first.toStdString()).has_value());
    EXPECT_FALSE (item (first).isValid());
    EXPECT_EQ (stateOf (next), "");
    pumpMessages (50);
    EXPECT_EQ (actions.count ("file load fail - changed"), toldChanged) << "the next file is not taken for changed";

    // Each file under its own START_UL: the first one's length, then the next one's, before any
    // audio went out; the one announcement is the next file's.
    std::vector<juce::int64> startLengths;
    size_t packetsBeforeTheNextStart = 0;

    for (const auto& frame : studio.getFrames())
    {
        if (frame.message->type() == CFS_UPLOAD_AUDIO && startLengths.size() < 2)
            ++packetsBeforeTheNextStart;

        if (frame.message->type() != CFS_ADD_AUDIO_FROM_FILE)
            continue;

        const auto& m = frame.message->cfs_add_audio_from_file();

        if (m.event() == msg_cfs_add_audio_from_file::START_UL)
        {
            startLengths.push_back (m.total_samples());
        }
        else if (m.event() == msg_cfs_add_audio_from_file::ADD_FILE)
        {
            EXPECT_EQ (m.item_key(), next.toStdString());
        }
    }

    EXPECT_EQ (startLengths, (std::vector<juce::int64> { 48000, 3000 }));
    EXPECT_EQ (packetsBeforeTheNextStart, 0u) << "no audio went out under the first file's announcement";
}
} // namespace tessivox::test
