// Sources of every kind but a plain file (a socket, a FIFO, a block or character device, a link to
// a folder), each named like a WAV file: refused by the file store and by the checks before a
// batch without anything waiting on them, with the user told as of a FIFO. And an opened file
// reads as any file does: its descriptor does not keep the open's O_NONBLOCK.

#include "filestore/LocalAudioFile.h"
#include "offline/OfflineChecks.h"
#include "tests/filestore/FileStoreFixture.h"
#include "tests/filestore/HostileAudio.h"
#include "tests/filestore/SourceKinds.h"

#include <fcntl.h>

namespace tessivox::test
{
using namespace ClientAudio;

TEST_F (FileStoreTest, ASourceOfAnyKindButAPlainFileIsRefusedWithTheUserTold)
{
    start();
    studio.clearFrames();

    const sourcekinds::Sources sources (files.getFolder());
    const audiobytes::FifoRescue rescue (sources.fileOf ("FIFO"), 5000);

    for (const auto& [kind, file] : sources.get())
    {
        SCOPED_TRACE (kind);
        const auto opened = filestore::openAudioFile (file);
        EXPECT_EQ (opened.reader, nullptr);
        EXPECT_EQ (opened.verdict.reason, "not a plain file");
        EXPECT_EQ (offlinechecks::audioFileSeconds (file), 0.0) << "the checks before a batch read nothing of it";

        const auto told = actions.count ("file load fail - format");
        EXPECT_TRUE (dir().addFiles (file.getFullPathName(), 0, false).isEmpty());
        EXPECT_TRUE (pumpUntil ([&] { return actions.count ("file load fail - format") == told + 1; }));
        EXPECT_TRUE (log->contains (" Offline, audio file refused: " + file.getFileName() + ": not a plain file"));
    }

    // A folder itself, however it is named, is no source the user meant: nothing is said.
    const auto folder = files / "Session.wav";
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto told = actions.count ("file load fail - format");
    EXPECT_TRUE (dir().addFiles (folder.getFullPathName(), 0, false).isEmpty());
    pumpMessages (50);
    EXPECT_EQ (actions.count ("file load fail - format"), told);

    EXPECT_FALSE (rescue.wasNeeded()) << "something waited in the FIFO's open";
    EXPECT_EQ (dir().getSourceDir().getNumChildren(), 0);
    EXPECT_EQ (dir().getQueueSizes().upload, 0);
    EXPECT_TRUE (studio.getFrames (CFS_ADD_AUDIO_FROM_FILE).empty());

    if (sources.unmadeReason().isNotEmpty())
        GTEST_SKIP() << sources.unmadeReason();
}

// The open of a source may not wait, its reads must: a descriptor left non-blocking could answer
// a read with EAGAIN, which the stream would take for a file cut short.
TEST (LocalAudioFile, AnOpenedFileReadsWithoutONonblock)
{
    TempFolder files;
    const auto file = files / "Take.wav";
    writeAudioFile (file, AudioFileType::wav, 24, 2, 4000, 48000.0);

    const auto opened = filestore::openAudioFile (file);
    ASSERT_NE (opened.reader, nullptr);

    // The reader's descriptor is the one of this process that names the file.
    int descriptors = 0;

    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc/self/fd"), false, "*",
                                                            juce::File::findFilesAndDirectories))
    {
        const auto fd = entry.getFile().getFileName().getIntValue();

        if (entry.getFile().getLinkedTarget() != file)
            continue;

        ++descriptors;
        const int flags = ::fcntl (fd, F_GETFL);
        ASSERT_GE (flags, 0);
        EXPECT_EQ (flags & O_NONBLOCK, 0);
    }

    EXPECT_EQ (descriptors, 1);
}
} // namespace tessivox::test
