// The slot meters while the host is stopped: their levels show while the file store's queue holds
// an offline process, whatever step of it the file store is at, and read zero otherwise.

#include "tests/filestore/FileStoreFixture.h"

namespace tessivox::test
{
using namespace ClientAudio;

TEST_F (FileStoreTest, SlotLevelsShowWhileOfflineProcessesAreQueued)
{
    start();
    const auto file = files / "Source.wav";
    writeAudioFile (file, AudioFileType::wav, 24, 2, 4000, 48000.0);
    const auto source = uploadAndLoad (file);
    ASSERT_TRUE (source.isNotEmpty());

    const LinkLevels reported { 0.5f, 0.25f, true, false, true };
    session().storeLinkLevels (3, reported);

    const auto shown = [&]
    {
        const auto levels = session().getAudioLinkLevels (3);
        return levels.left == 0.5f && levels.right == 0.25f && levels.leftClip;
    };
    ASSERT_FALSE (session().isHostPlaying());
    EXPECT_FALSE (shown()) << "nothing queued";
    EXPECT_TRUE (session().getAudioLinkLevels (3).third);

    // The server holds back its answer to the load: the process waits with its source loaded
    // (neither loading nor processing), still in the queue.
    store->withhold (FileStore::Reply::loadComplete);
    ASSERT_TRUE (dir().queueOfflineProcess (source, 48000, false, false, 0, 24, {}).isNotEmpty());
    ASSERT_TRUE (pumpUntil ([&] { return cfs().getOfflineProcessState() == offline_process_state::CAPTURED; }, 5000));
    EXPECT_EQ (dir().getQueueSizes().process, 1);
    EXPECT_TRUE (shown()) << "a process is queued";

    // Cancelled, the queue is empty again.
    dir().cancelCurrentProcess();
    ASSERT_TRUE (pumpUntil ([&] { return dir().getQueueSizes().process == 0; }, 5000));
    EXPECT_FALSE (shown());
}
} // namespace tessivox::test
