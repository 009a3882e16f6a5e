// Sources of every kind but a plain file (a socket, a FIFO, a block or character device, a link to
// a folder), each named like a WAV file, given to the SOURCE page's rows (dropped, or chosen in
// the browse dialog) and to the batch dialog: each is refused without anything waiting on it and
// the user is told, as of a FIFO; a good file beside them goes on.

#include "core/Session.h"
#include "offline/BatchComp.h"
#include "offline/SourceComp.h"
#include "tests/filestore/HostileAudio.h"
#include "tests/filestore/SourceKinds.h"
#include "tests/offline/OfflineFixture.h"

using namespace tessivox::test;
using namespace ClientAudio;

class SourceKindPageTest : public OfflineTest
{
protected:
    void destroyPages() override
    {
        batch.reset();
        page.reset();
    }

    std::unique_ptr<SourceComp> page;
    std::unique_ptr<BatchComp> batch;
};

TEST_F (SourceKindPageTest, SourcesOfEveryKindDroppedOrChosenOnARowAreRefusedWithTheUserTold)
{
    start();
    page = std::make_unique<SourceComp> (session(), plugin());
    page->setSize (1280, 820);
    pumpMessages (30);
    studio.clearFrames();

    const sourcekinds::Sources sources (files.getFolder());
    const audiobytes::FifoRescue rescue (sources.fileOf ("FIFO"), 5000);
    const auto kinds = (int) sources.get().size();

    enum class Way { dropped, chosen };

    for (const auto way : { Way::dropped, Way::chosen })
    {
        const int rowIndex = way == Way::dropped ? 0 : 2;
        const auto good = files / ("Good" + juce::String (rowIndex) + ".wav");
        writeAudioFile (good, AudioFileType::wav, 24, 1, 2000, 48000.0, rowIndex + 1);
        SCOPED_TRACE (way == Way::dropped ? "dropped" : "chosen");

        const auto told = actions.count ("file load fail - format");
        auto& row = page->getActiveFiles().getRow (rowIndex);

        if (way == Way::dropped)
        {
            auto paths = sources.paths();
            paths.add (good.getFullPathName());
            row.filesDropped (paths, 10, 10);
        }
        else
        {
            auto chosen = sources.files();
            chosen.add (good);
            row.onFilesChosen (chosen);
        }

        EXPECT_TRUE (pumpUntil ([&] { return actions.count ("file load fail - format") == told + kinds; }));
        EXPECT_TRUE (pumpUntil ([&] { return dir().findItem ("name", good.getFileNameWithoutExtension()).isValid(); }));
        EXPECT_TRUE (waitForIdleQueues());
        EXPECT_EQ ((int) dir().findItem ("name", good.getFileNameWithoutExtension())["left"], rowIndex)
            << "the good file takes the row none of the others did";
    }

    pumpMessages (50);
    EXPECT_EQ (actions.count ("file load fail - format"), 2 * kinds) << "each told once";
    EXPECT_FALSE (rescue.wasNeeded()) << "something waited in the FIFO's open";
    EXPECT_EQ (dir().getSourceDir().getNumChildren(), 2);

    for (const auto& [kind, file] : sources.get())
        EXPECT_TRUE (log->contains (" Offline, audio file refused: " + file.getFileName() + ": not a plain file")) << kind;

    if (sources.unmadeReason().isNotEmpty())
        GTEST_SKIP() << sources.unmadeReason();
}

// Each becomes a job, as any file does; the checks before the batch read each without waiting on
// it, and each job fails at its turn with the user told.
TEST_F (SourceKindPageTest, SourcesOfEveryKindInTheBatchFailTheirJobsWithTheUserTold)
{
    start();
    const auto out = files / "bounces";
    ASSERT_TRUE (out.createDirectory().wasOk());
    settings().setValue ("recorderWavDir", out.getFullPathName());
    studio.clearFrames();

    const sourcekinds::Sources sources (files.getFolder());
    const audiobytes::FifoRescue rescue (sources.fileOf ("FIFO"), 5000);

    batch = std::make_unique<BatchComp> (session(), false, false, 48000, 0, 24);
    batch->setSize (BatchComp::dialogWidth, BatchComp::dialogHeight);
    batch->filesDropped (sources.paths(), 10, 10);
    ASSERT_EQ (batch->getNumJobs(), (int) sources.get().size());

    for (const auto& [kind, file] : sources.get())
    {
        SCOPED_TRACE (kind);
        ASSERT_EQ (batch->getJob (0).file, file);
        EXPECT_EQ (batch->getRemainingSeconds(), BatchComp::startMarginSeconds);

        const auto told = actions.count ("file load fail - format");
        batch->getBounceButton().triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return batch->isIdle() && batch->getJob (0).status == "failed"; }, 30000));
        EXPECT_TRUE (pumpUntil ([&] { return actions.count ("file load fail - format") == told + 1; }));
        batch->removeJob (0);
    }

    EXPECT_FALSE (rescue.wasNeeded()) << "something waited in the FIFO's open";
    EXPECT_TRUE (filesIn (out).isEmpty());
    EXPECT_TRUE (sent (CFS_ADD_AUDIO_FROM_FILE).empty());

    if (sources.unmadeReason().isNotEmpty())
        GTEST_SKIP() << sources.unmadeReason();
}
