// The user's audio files are checked before any reader trusts them: the header check over files
// built byte by byte, and hostile files on their way to the studio, refused with the user told
// and nothing sent, also when a queued file turns hostile before its upload thread starts.

#include "filestore/CFSChannels.h"
#include "filestore/LocalAudioFile.h"
#include "offline/OfflineChecks.h"
#include "tests/filestore/FileStoreFixture.h"
#include "tests/filestore/HostileAudio.h"

namespace tessivox::test
{
using namespace ClientAudio;
using namespace audiobytes;
using filestore::AudioFileCheck;
using filestore::AudioFileKind;

namespace
{
// Runs the header check alone, with no reader behind it. The kind comes from the caller and not
// from the bytes, so a case can offer an AIFF as a WAV. The stream borrows the bytes without
// copying them (`false`), which suffices because it ends with the call.
filestore::AudioFileVerdict check (const Bytes& bytes, AudioFileKind kind)
{
    juce::MemoryInputStream stream (bytes.data(), bytes.size(), false);
    return filestore::checkAudioHeader (stream, kind);
}

// The count is in bytes, not frames: 60 of them are 10 frames of 24-bit stereo, at 6 bytes a
// frame.
Bytes samples (int count) { return Bytes ((size_t) count, '\x01'); }

// The sound data of a float AIFC: `frames` frames of one channel.
Bytes floatAiff (int frames)
{
    // Four bytes a frame, so 10 frames make 40 bytes of sound data. The check looks at the FVER
    // value: the table below has an AIFC with another one, which is refused.
    return aiff ({ chunk ("FVER", be (0xa2805140, 4), true), comm (1, (std::uint32_t) frames, 32, 48000, "fl32"),
                   ssnd (samples (frames * 4)) }, "AIFC");
}

// An empty chunk is just its 8-byte header. The table puts 1024 of them between a format and a
// data chunk, 1026 chunks in all, so the number of chunks is the one thing wrong with that file.
Bytes junkChunks (int count)
{
    Bytes all;

    for (int i = 0; i < count; ++i)
        all += chunk ("JUNK", {});

    return all;
}

Bytes extensibleFormat (std::uint32_t subformat)
{
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    // With the four subformat bytes before them they fill the 16-byte identifier, and the chunk's
    // payload comes to 40 bytes.
    const Bytes guidTail ("\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 12);
    return chunk ("fmt ", le (0xfffe, 2) + le (2, 2) + le (48000, 4) + le (48000 * 6, 4) + le (6, 2) + le (24, 2)
                              + le (22, 2) + le (24, 2) + le (3, 4) + le (subformat, 4) + guidTail);
}

// The sizes in "ds64", the 32-bit ones all ones.
Bytes rf64 (std::uint64_t dataSize, const Bytes& data)
{
    // dataSize is apart from the data itself so that a case can declare more than it holds, such
    // as 4000 over 40 bytes. In riffSize, 4 is "WAVE" and 36 the ds64 chunk, 8 of header and 28 of
    // payload. With 40 bytes of data the rest is 72, so riffSize is 112 in a file of 120. The
    // third ds64 field, the sample count, stays 0, yet the table expects 20 frames: they must come
    // from the data size.
    const auto rest = fmt (1, 1, 48000, 16) + Bytes ("data") + le (0xffffffff, 4) + data;
    const auto riffSize = 4 + 36 + rest.size();
    const auto ds64 = chunk ("ds64", le (riffSize, 8) + le (dataSize, 8) + le (0, 8) + le (0, 4));
    return "RF64" + le (0xffffffff, 4) + "WAVE" + ds64 + rest;
}
} // namespace

TEST (LocalAudioFile, TheHeaderIsCheckedBeforeAnyReader)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        AudioFileKind kind;
        AudioFileCheck expected;
        // Compared for files that pass, so the refused cases leave it out.
        juce::int64 frames = 0;
    };

    const auto wave = AudioFileKind::wav;
    const auto aif = AudioFileKind::aiff;
    const auto ok = AudioFileCheck::ok;
    // This is the verdict for a file of the right container that is refused all the same. Bytes
    // that are not the container named by the kind give notAudio, even if they are a well-formed
    // file of another sort.
    const auto bad = AudioFileCheck::unsendable;

    // Expected frames are the data bytes held over the bytes per frame: 60 / 6 is 10 for 24-bit
    // stereo. The AIFF that declares 1000 frames holds 8 bytes of 16-bit mono and counts 4.
    // Several cases sit right at a limit: a missing pad byte passes (12 + 24 + 8 + 7 is 51 bytes),
    // while 21 bytes declared over 20 held are refused, as are 29 over 28 in an SSND chunk, whose
    // size includes 8 bytes of offset and block size.
    const Case cases[] = {
        { "16-bit mono WAV, data to the file's last byte", wav ({ fmt (1, 1, 44100, 16), chunk ("data", samples (20)) }),
          wave, ok, 10 },
        { "24-bit stereo WAV, metadata first", wav ({ chunk ("bext", Bytes (602, ' ')), fmt (1, 2, 96000, 24),
                                                     chunk ("LIST", "adtl" + chunk ("labl", le (1, 4) + "Cue")),
                                                     chunk ("data", samples (60)) }), wave, ok, 10 },
        { "32-bit float WAV", wav ({ fmt (3, 2, 48000, 32), chunk ("data", samples (80)) }), wave, ok, 10 },
        { "extensible 24-bit PCM", wav ({ extensibleFormat (1), chunk ("data", samples (60)) }), wave, ok, 10 },
        { "odd data, its pad byte missing at the end", wav ({ fmt (1, 1, 8000, 8), chunk ("data", samples (7)) })
                                                           .substr (0, 51), wave, ok, 7 },
        { "RF64", rf64 (40, samples (40)), wave, ok, 20 },
        { "AIFF", aiff ({ comm (2, 5, 16, 44100), ssnd (samples (20)) }), aif, ok, 5 },
        { "AIFC, little-endian", aiff ({ comm (1, 10, 24, 48000, "sowt"), ssnd (samples (30)) }, "AIFC"), aif, ok, 10 },
        { "AIFC, float", floatAiff (10), aif, ok, 10 },
        { "AIFF, data first, more frames declared than held", aiff ({ ssnd (samples (8)), comm (1, 1000, 16, 22050) }), aif, ok, 4 },

        { "AIFF of 24000 bits per sample", aiffOf24000Bits(), aif, bad },
        { "WAV whose bext declares 4 GiB", wavWith4GiBBext(), wave, bad },
        { "data past the end of the file", wav ({ fmt (1, 1, 44100, 16), chunk ("data", samples (20), false, 4000) }), wave, bad },
        { "data 1 byte past the end of the file", wav ({ fmt (1, 1, 44100, 16), chunk ("data", samples (20), false, 21) }),
          wave, bad },
        { "AIFF sound data 1 byte past the end of the file", aiff ({ comm (1, 10, 16, 44100),
                                                                     chunk ("SSND", Bytes (8, '\0') + samples (20), true, 29) }),
          aif, bad },
        { "three channels", wav ({ fmt (1, 3, 44100, 16), chunk ("data", samples (60)) }), wave, bad },
        { "rate 0", wav ({ fmt (1, 1, 0, 16), chunk ("data", samples (20)) }), wave, bad },
        { "rate 1 MHz", wav ({ fmt (1, 1, 1000000, 16), chunk ("data", samples (20)) }), wave, bad },
        { "12 bits", wav ({ fmt (1, 1, 44100, 12), chunk ("data", samples (20)) }), wave, bad },
        { "16-bit float", wav ({ fmt (3, 1, 44100, 16), chunk ("data", samples (20)) }), wave, bad },
        { "ADPCM", wav ({ fmt (2, 1, 44100, 16), chunk ("data", samples (20)) }), wave, bad },
        { "extensible, unknown subformat", wav ({ extensibleFormat (2), chunk ("data", samples (60)) }), wave, bad },
        { "data before the format", wav ({ chunk ("data", samples (20)), fmt (1, 1, 44100, 16) }), wave, bad },
        { "two formats", wav ({ fmt (1, 1, 44100, 16), fmt (1, 2, 44100, 16), chunk ("data", samples (20)) }), wave, bad },
        { "no data", wav ({ fmt (1, 1, 44100, 16) }), wave, bad },
        { "over 1024 chunks", wav ({ fmt (1, 1, 44100, 16), junkChunks (1024), chunk ("data", samples (2)) }), wave, bad },
        { "RF64 data size past the end", rf64 (4000, samples (40)), wave, bad },
        { "AIFF data offset past its chunk", aiff ({ comm (1, 1, 16, 44100), chunk ("SSND", be (100, 4) + be (0, 4), true) }), aif, bad },
        { "AIFF compressed", aiff ({ comm (1, 1, 16, 44100, "ulaw"), ssnd (samples (2)) }, "AIFC"), aif, bad },
        { "AIFF of 2^31 frames", aiff ({ comm (1, 0x80000000u, 16, 44100), ssnd (samples (2)) }), aif, bad },
        { "AIFC of another version", aiff ({ chunk ("FVER", be (1, 4), true), comm (1, 1, 16, 44100),
                                             ssnd (samples (2)) }, "AIFC"), aif, bad },

        { "text", "just some notes", aif, AudioFileCheck::notAudio },
        { "an AIFF named as a WAV", aiffOf24000Bits(), wave, AudioFileCheck::notAudio },
    };

    // The builders must keep giving these exact layouts. The AIFF is 12 bytes of form header, 26
    // of COMM and 80 of SSND; the WAV is 12 of header, 24 of format, 8 of bext header and 64 of
    // data.
    ASSERT_EQ (aiffOf24000Bits().size(), 118u);
    ASSERT_EQ (wavWith4GiBBext().size(), 108u);

    for (const auto& c : cases)
    {
        // Expectations rather than assertions, so one wrong case does not hide those after it; the
        // name and the reason tell which it was.
        const auto verdict = check (c.bytes, c.kind);
        EXPECT_EQ (verdict.check, c.expected) << c.name << ": " << verdict.reason;

        if (c.expected == ok)
        {
            EXPECT_EQ (verdict.header.frames, c.frames) << c.name;
        }
    }

    // The reader made after the check reads no further than the check found frames.
    const auto bytes = aiff ({ ssnd (samples (8)), comm (1, 1000, 16, 22050) });
    // The stream copies the bytes here (`true`), as it passes to the reader and lives on with it.
    const auto opened = filestore::openAudioStream (std::make_unique<juce::MemoryInputStream> (bytes.data(), bytes.size(), true),
                                                    AudioFileKind::aiff);
    ASSERT_NE (opened.reader, nullptr);
    EXPECT_EQ (opened.reader->lengthInSamples, 4);
}

// The reader never parses a user's metadata: the toolkit's parsers read XML with its recursive
// parser, trust the lengths inside their chunks and read past their buffers.
TEST (LocalAudioFile, NoMetadataReachesTheReader)
{
    // 200,000 opening tags of 3 bytes and no closing one: 600,000 bytes that a recursive parser
    // would follow one call deeper per tag.
    std::string nested;

    for (int i = 0; i < 200000; ++i)
        nested += "<a>";

    struct Case
    {
        const char* name;
        Bytes bytes;
        AudioFileKind kind;
    };

    // The audio in these files is sound: 20 bytes of 16-bit mono, 10 frames. The metadata alone is
    // broken, for instance a comment that declares 60000 characters and holds none.
    const Case cases[] = {
        { "iXML nested 200,000 levels", wav ({ fmt (1, 1, 44100, 16), chunk ("iXML", nested), chunk ("axml", nested),
                                               chunk ("data", samples (20)) }), AudioFileKind::wav },
        { "labels of no length", wav ({ fmt (1, 1, 44100, 16), chunk ("LIST", "adtl" + chunk ("labl", {}) + chunk ("note", {})),
                                        chunk ("data", samples (20)) }), AudioFileKind::wav },
        { "a comment longer than its chunk", aiff ({ comm (1, 10, 16, 44100), chunk ("COMT", be (1, 2) + be (0, 4) + be (0, 2)
                                                                                         + be (60000, 2), true),
                                                     ssnd (samples (20)) }), AudioFileKind::aiff },
        { "category tags that end short of a tag", aiff ({ comm (1, 10, 16, 44100), chunk ("cate", Bytes (4, '\0')
                                                                                                 + Bytes (50, '\1') + "A", true),
                                                           ssnd (samples (20)) }), AudioFileKind::aiff },
        { "a category chunk of no length", aiff ({ comm (1, 10, 16, 44100), chunk ("cate", {}, true),
                                                   ssnd (samples (20)) }), AudioFileKind::aiff },
    };

    for (const auto& c : cases)
    {
        auto opened = filestore::openAudioStream (std::make_unique<juce::MemoryInputStream> (c.bytes.data(), c.bytes.size(), true),
                                                  c.kind);
        ASSERT_NE (opened.reader, nullptr) << c.name << ": " << opened.verdict.reason;
        // The full 10 frames show that such a file is still taken: its metadata is kept from the
        // reader and is no ground for refusal.
        EXPECT_EQ (opened.reader->lengthInSamples, 10) << c.name;
        EXPECT_EQ (opened.reader->metadataValues.size(), 0) << c.name;
    }
}

// The two hostile files go no further than the check, wherever they are opened: the user hears
// of them as of any file the store cannot take, and the studio hears nothing.
TEST_F (FileStoreTest, HostileAudioFilesAreRefusedWithTheUserToldAndNothingSent)
{
    start();
    // Cleared after connecting, so the checks for empty frames at the end cover what came after
    // this point.
    studio.clearFrames();

    const std::pair<const char*, Bytes> hostile[] = {
        { "Spin.aif", aiffOf24000Bits() },
        { "Huge.wav", wavWith4GiBBext() },
    };

    for (const auto& [name, bytes] : hostile)
    {
        SCOPED_TRACE (name);
        const auto file = writeBytes (files / name, bytes);

        // Three ways in are tried with the same file: opening it directly, asking for its length
        // in seconds, and adding it to the directory. They answer with a verdict, a length of 0
        // and an empty key.
        EXPECT_EQ (filestore::openAudioFile (file).verdict.check, AudioFileCheck::unsendable);
        EXPECT_EQ (offlinechecks::audioFileSeconds (file), 0.0);

        // Noted before addFiles, since the text is told to the user through messages that the pump
        // delivers afterwards.
        const auto told = actions.count ("file load fail - format");
        EXPECT_TRUE (dir().addFiles (file.getFullPathName(), 0, false).isEmpty());
        EXPECT_TRUE (pumpUntil ([&] { return actions.count ("file load fail - format") == told + 1; }));
    }

    // A refused file leaves no trace: no Item in the tree, nothing queued, nothing sent and no
    // upload thread.
    EXPECT_EQ (dir().getSourceDir().getNumChildren(), 0);
    EXPECT_EQ (dir().getQueueSizes().upload, 0);
    EXPECT_TRUE (studio.getFrames (CFS_ADD_AUDIO_FROM_FILE).empty());
    EXPECT_TRUE (studio.getFrames (CFS_UPLOAD_AUDIO).empty());
    EXPECT_FALSE (cfs().isUploadThreadRunning());
}

// A queued file that is replaced by a hostile one before the server is ready: the upload thread
// never starts on it, the queue moves on, and the processor closes at once.
TEST_F (FileStoreTest, AQueuedFileTurnedHostileNeverReachesTheUploadThread)
{
    start();

    const std::pair<const char*, Bytes> hostile[] = {
        { "Turns.aif", aiffOf24000Bits() },
        { "Turns.wav", wavWith4GiBBext() },
    };

    for (const auto& [name, bytes] : hostile)
    {
        SCOPED_TRACE (name);
        studio.clearFrames();
        // With the store's answer held back, the upload stays waiting after its start request,
        // which opens the gap in which the file is replaced.
        store->withhold (FileStore::Reply::readyToReceive);

        const auto file = files / name;
        writeAudioFile (file, juce::String (name).endsWith (".wav") ? AudioFileType::wav : AudioFileType::aiff,
                        16, 2, 48000, 44100.0);
        // The file is still good here and passes the check made on adding; the refusal has to come
        // from a later look at it.
        ASSERT_TRUE (dir().addFiles (file.getFullPathName(), 0, false).isNotEmpty());
        // The start request must be out before the file changes, or the test would not show a file
        // that turns hostile while it waits.
        ASSERT_NE (studio.waitForMessage (CFS_ADD_AUDIO_FROM_FILE, 5000, 2).message, nullptr) << "START_UL";

        writeBytes (file, bytes);
        // The test gives the withheld answer itself, once the bytes have been replaced. This is
        // what would start the upload thread on a good file.
        studio.send (*makeMessage<CFS_ADD_AUDIO_FROM_FILE> ([] (msg_cfs_add_audio_from_file& m)
        {
            m.set_event (msg_cfs_add_audio_from_file::READY_TO_RECV);
        }));

        // An empty queue means the entry was dropped and not left to block those behind it.
        ASSERT_TRUE (pumpUntil ([&] { return dir().getQueueSizes().upload == 0; }));
        EXPECT_FALSE (cfs().isUploadThreadRunning());
        EXPECT_TRUE (studio.getFrames (CFS_UPLOAD_AUDIO).empty());
        // Answers are let through again at the end of the round; the next one withholds them anew.
        store->withhold (FileStore::Reply::readyToReceive, false);
    }
}
} // namespace tessivox::test

namespace tessivox::test
{
// The header check takes exactly the rates the upload's encoder takes: a file is refused when it
// is added, not seconds into its upload.
TEST (LocalAudioFile, TheRatesTakenAreThoseTheUploadsEncoderTakes)
{
    // The values cross 65535 and 655350 in steps of one, so a limit that is off by one shows. No
    // results are listed: the encoder itself decides what is expected.
    for (const juce::uint32 rate : { 1u, 8000u, 44100u, 65535u, 65536u, 65537u, 96000u, 96001u, 192000u, 352800u,
                                     655340u, 655349u, 655350u, 655351u, 655360u, 700000u, 768000u, 1000000u })
    {
        bool encoderTakes = true;

        try
        {
            // Constructing the channel is the whole trial: it throws for a rate it does not take,
            // and no audio is needed.
            const CFSChanOut channel ((double) rate, CFS::filePassSamples, CFS::filePassSamples);
        }
        catch (const std::exception&)
        {
            encoderTakes = false;
        }

        EXPECT_EQ (filestore::encoderTakesRate (rate), encoderTakes) << rate;
        // The same question put to the full header check. The rest of the file is in order, 30
        // bytes of 24-bit mono or 10 frames, so the rate alone decides.
        const auto verdict = check (wav ({ fmt (1, 1, rate, 24), chunk ("data", samples (30)) }), AudioFileKind::wav);
        EXPECT_EQ (verdict.check == AudioFileCheck::ok, encoderTakes) << rate << ": " << verdict.reason;
    }
}

// A file at the encoder's highest rate goes exactly; one above it is refused when added, with the
// user told and nothing sent.
TEST_F (FileStoreTest, ARateTheEncoderRefusesIsRefusedWhenTheFileIsAdded)
{
    start();

    // The first rate is just one above the highest that is taken, 655350, which Fastest.wav uses
    // below.
    for (const int rate : { 655351, 655360, 768000 })
    {
        SCOPED_TRACE (rate);
        studio.clearFrames();
        const auto file = files / ("Fast" + juce::String (rate) + ".wav");
        writeAudioFile (file, AudioFileType::wav, 24, 1, 4000, (double) rate);

        const auto told = actions.count ("file load fail - format");
        EXPECT_TRUE (dir().addFiles (file.getFullPathName(), 0, false).isEmpty());
        EXPECT_TRUE (pumpUntil ([&] { return actions.count ("file load fail - format") == told + 1; }));
        EXPECT_TRUE (studio.getFrames (CFS_ADD_AUDIO_FROM_FILE).empty());
    }

    EXPECT_EQ (dir().getSourceDir().getNumChildren(), 0);

    const auto file = files / "Fastest.wav";
    const auto audio = writeAudioFile (file, AudioFileType::wav, 24, 1, 40000, 655350.0);
    const auto key = dir().addFiles (file.getFullPathName(), 0, false);
    // Asserted, as are the next line's contents, because the checks after them read the stored
    // file without asking whether it is there.
    ASSERT_TRUE (key.isNotEmpty());
    ASSERT_TRUE (waitForServerFile (key.toStdString()));
    // Exact equality of floats works because the source is 24-bit and writeAudioFile returns its
    // samples on that same grid.
    EXPECT_TRUE (store->getFile (key.toStdString())->audio == audio.samples);
    EXPECT_EQ (store->getFile (key.toStdString())->sampleRate, 655350);
}

// A source that is no plain file (a FIFO named like a WAV file, a link to a device) is refused
// before anything opens it, wherever it is opened, with the user told; an empty file is no audio.
// None of it waits: a FIFO that something opened to read would hold it until a writer came.
TEST_F (FileStoreTest, ASourceThatIsNotAPlainFileIsRefusedWithoutWaitingOnIt)
{
    start();
    studio.clearFrames();

    const auto fifo = files / "x.wav";
    const auto zero = files / "zero.wav";
    const auto empty = files / "empty.wav";
    ASSERT_TRUE (makeFifo (fifo));
    // Reading /dev/zero gives zeros without end, so code that read this "file" to its end would
    // not come back.
    ASSERT_EQ (::symlink ("/dev/zero", zero.getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (empty.create().wasOk());
    // Asserted to show that existsAsFile() cannot sort out a FIFO: the refusal has to rest on a
    // closer look at what the path is.
    ASSERT_TRUE (fifo.existsAsFile()) << "the toolkit takes a FIFO for a file";

    // Made once the FIFO exists. If an open blocks below, a writer frees it after 5 seconds and
    // wasNeeded() turns true, so the test fails instead of hanging. Otherwise it ends with the
    // test.
    const FifoRescue rescue (fifo, 5000);
    // The empty file is a plain file and gets as far as the header, which it lacks; hence notAudio
    // and not unsendable.
    const std::pair<juce::File, AudioFileCheck> cases[] = {
        { fifo, AudioFileCheck::unsendable },
        { zero, AudioFileCheck::unsendable },
        { empty, AudioFileCheck::notAudio },
    };

    for (const auto& [file, verdict] : cases)
    {
        SCOPED_TRACE (file.getFileName());
        EXPECT_EQ (filestore::openAudioFile (file).verdict.check, verdict);
        EXPECT_EQ (offlinechecks::audioFileSeconds (file), 0.0);

        const auto told = actions.count ("file load fail - format");
        EXPECT_TRUE (dir().addFiles (file.getFullPathName(), 0, false).isEmpty());
        EXPECT_TRUE (pumpUntil ([&] { return actions.count ("file load fail - format") == told + 1; }));
    }

    EXPECT_FALSE (rescue.wasNeeded()) << "something waited in the FIFO's open";
    // The log has to name the file and the reason, which shows that it was refused for what it is
    // and not for unreadable contents.
    EXPECT_TRUE (log->contains (" Offline, audio file refused: x.wav: not a plain file"));
    EXPECT_EQ (dir().getSourceDir().getNumChildren(), 0);
    EXPECT_TRUE (studio.getFrames (CFS_ADD_AUDIO_FROM_FILE).empty());
}
} // namespace tessivox::test
