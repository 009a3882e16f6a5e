// Hostile audio files dropped on the SOURCE page's rows: refused before any reader takes them,
// the user told as of any file the store cannot take, nothing unassigned, queued or sent. A file
// that is no WAV or AIFF at all is still skipped without a word.

#include "core/Session.h"
#include "offline/SourceComp.h"
#include "tests/filestore/HostileAudio.h"
#include "tests/offline/OfflineFixture.h"

using namespace tessivox::test;
using namespace tessivox::test::audiobytes;
using namespace ClientAudio;

class HostileDropTest : public OfflineTest
{
protected:
    void destroyPages() override { page.reset(); }

    std::unique_ptr<SourceComp> page;
};

TEST_F (HostileDropTest, AHostileFileDroppedOnARowIsRefusedAndTheUserTold)
{
    start();
    page = std::make_unique<SourceComp> (session(), plugin());
    page->setSize (1280, 820);
    pumpMessages (30);
    studio.clearFrames();

    auto& row = page->getActiveFiles().getRow (0);
    const auto spin = writeBytes (files / "Spin.aif", aiffOf24000Bits());
    const auto huge = writeBytes (files / "Huge.wav", wavWith4GiBBext());
    const auto notes = writeBytes (files / "notes.aif", "not audio at all");

    row.filesDropped ({ spin.getFullPathName(), notes.getFullPathName(), huge.getFullPathName() }, 10, 10);
    EXPECT_TRUE (pumpUntil ([&] { return actions.count ("file load fail - format") == 2; }));
    pumpMessages (50);
    EXPECT_EQ (actions.count ("file load fail - format"), 2) << "the text file is skipped without a word";

    EXPECT_EQ (dir().getSourceDir().getNumChildren(), 0);
    EXPECT_EQ (dir().getQueueSizes().upload, 0);
    EXPECT_TRUE (sent (CFS_ADD_AUDIO_FROM_FILE).empty());
    EXPECT_TRUE (sent (CFS_UPLOAD_AUDIO).empty());
}

// A FIFO named like a WAV file, dropped on a row beside a good file: refused without anything
// waiting on it, the user told; the good file goes on.
TEST_F (HostileDropTest, AFifoDroppedOnARowIsRefusedWithoutWaitingOnIt)
{
    start();
    page = std::make_unique<SourceComp> (session(), plugin());
    page->setSize (1280, 820);
    pumpMessages (30);
    studio.clearFrames();

    const auto fifo = files / "x.wav";
    ASSERT_TRUE (makeFifo (fifo));
    const FifoRescue rescue (fifo, 5000);
    writeAudioFile (files / "Good.wav", AudioFileType::wav, 24, 1, 2000, 48000.0);

    page->getActiveFiles().getRow (0).filesDropped ({ fifo.getFullPathName(), (files / "Good.wav").getFullPathName() }, 10, 10);
    EXPECT_TRUE (pumpUntil ([&] { return actions.count ("file load fail - format") == 1; }));
    EXPECT_TRUE (pumpUntil ([&] { return dir().findItem ("name", "Good").isValid(); }));
    EXPECT_TRUE (waitForIdleQueues());
    EXPECT_FALSE (rescue.wasNeeded()) << "something waited in the FIFO's open";
    EXPECT_EQ (dir().getSourceDir().getNumChildren(), 1);
    EXPECT_EQ ((int) dir().findItem ("name", "Good")["left"], 0) << "the good file takes the row the FIFO did not";
}
