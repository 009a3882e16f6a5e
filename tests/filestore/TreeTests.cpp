// The directory on its own, without a link: the tree's rebuild from the server's directory, the
// lookups, the state dump, the queued work marked again, the left-slot arithmetic, and the hub.

#include "filestore/CFSDir.h"
#include "filestore/LocalFileNames.h"
#include "tests/filestore/FileStoreFixture.h"

#include <gtest/gtest.h>

namespace tessivox::test
{
using namespace ClientAudio;

namespace
{
struct TreeTest : ::testing::Test
{
    void SetUp() override { log = std::make_unique<LogCapture>(); }

    void TearDown() override
    {
        directory.reset();
        log.reset();
    }

    // Hands the directory text over as the "Session" thread does, and waits for the rebuild.
    void receive (const juce::String& xml)
    {
        const auto before = rebuilds();
        msg_cfs_display_info message;
        message.set_directory (xml.toStdString());
        directory->handleDisplayInfo (message);
        ASSERT_TRUE (pumpUntil ([&] { return rebuilds() > before; }));
    }

    int rebuilds() const
    {
        int n = 0;

        for (const auto& line : log->getLines())
            n += line == " Offline, CFS update new DISPLAY_INFO" ? 1 : 0;

        return n;
    }

    juce::ValueTree item (const juce::String& key) const { return directory->findItem ("key", key); }

    std::unique_ptr<LogCapture> log;
    std::unique_ptr<CFSDir> directory = std::make_unique<CFSDir>();
};

juce::String directoryXml (const juce::String& sourceItems, const juce::String& recorderItems)
{
    return "<Item name=\"u@example.com\" type=\"root\" key=\"1000\">"
           "<Item type=\"directory\" name=\"Source\" key=\"1001\" parent_key=\"1000\">" + sourceItems + "</Item>"
           "<Item type=\"directory\" name=\"Recorder\" key=\"1002\" parent_key=\"1000\">" + recorderItems + "</Item>"
           "</Item>";
}

juce::String fileItem (const char* key, const char* name, const juce::String& extra = {})
{
    return juce::String ("<Item type=\"file\" key=\"") + key + "\" name=\"" + name + "\" " + extra + "/>";
}
} // namespace

TEST_F (TreeTest, ARebuildKeepsWhatOnlyTheClientKnows)
{
    // Before any directory: the reset root; nothing in the received tree.
    EXPECT_EQ (directory->getItemTree()["key"].toString(), "1000");
    EXPECT_EQ (directory->getSourceDir()["name"].toString(), "Source");
    EXPECT_FALSE (directory->findItem ("key", "1001", false).isValid());
    EXPECT_TRUE (directory->makeResultName (false, true).isEmpty());

    receive (directoryXml (fileItem ("11", "Kick", "channels=\"1\" samples=\"96000\" sample_rate=\"48000\"")
                               + fileItem ("12", "Snare"),
                           fileItem ("21", "Kick_B1") + fileItem ("22", "Kick_B2")));

    // What the client adds: selection, progress, channels, peaks, bits, an Item of its own.
    auto source = directory->getSourceDir();
    source.setProperty ("selected_source", 11, nullptr);
    source.setProperty ("playhead_start", 0.25, nullptr);
    auto kick = item ("11");
    kick.setProperty ("percentage", 0.5, nullptr);
    kick.setProperty ("left", 0, nullptr);
    kick.setProperty ("left_min", juce::Array<juce::var> { -0.5, -0.25 }, nullptr);
    item ("21").setProperty ("bps", 16, nullptr);

    // An upload waiting for the link: its Item exists only here.
    TempFolder folder;
    writeAudioFile (folder / "Own.wav", AudioFileType::wav, 16, 1, 100, 48000.0);
    const auto own = directory->addFiles ((folder / "Own.wav").getFullPathName(), 3, false);

    // The next directory: Kick kept, Snare gone, Hat new; Kick_B2 gone.
    receive (directoryXml (fileItem ("11", "Kick", "channels=\"1\" samples=\"96000\" sample_rate=\"48000\"")
                               + fileItem ("13", "Hat"),
                           fileItem ("21", "Kick_B1")));

    source = directory->getSourceDir();
    EXPECT_EQ ((int) source["selected_source"], 11);
    EXPECT_EQ ((double) source["playhead_start"], 0.25);
    EXPECT_EQ (source["processing_active"].toString(), "no");

    kick = item ("11");
    EXPECT_EQ ((double) kick["percentage"], 0.5);
    EXPECT_EQ ((int) kick["left"], 0);
    EXPECT_EQ ((int) kick["right"], -1) << "missing on the old Item";
    EXPECT_EQ (kick["left_min"].getArray()->size(), 2);

    EXPECT_FALSE (item ("13").hasProperty ("left")) << "an Item the client did not know has only the server's";
    EXPECT_FALSE (item ("12").isValid()) << "a source the server no longer lists goes";
    EXPECT_EQ ((int) item ("21")["bps"], 16);
    EXPECT_FALSE (item ("22").isValid()) << "a result the server no longer lists goes";

    // The client's own Item follows the server's, whole.
    EXPECT_EQ (source.getChild (source.getNumChildren() - 1)["key"].toString(), own);
    EXPECT_EQ (source.getChild (source.getNumChildren() - 1)["state"].toString(), "upload");
    EXPECT_EQ ((int) source.getChild (source.getNumChildren() - 1)["left"], 3);

    // Lookups reach two levels below the root, and the received tree is the current one.
    juce::ValueTree deep ("Item");
    deep.setProperty ("key", "99", nullptr);
    kick.appendChild (deep, nullptr);
    EXPECT_FALSE (item ("99").isValid());
    EXPECT_EQ (directory->findItem ("key", "11", false), kick);

    EXPECT_EQ (directory->getLeftLengthMs(), 2000);
    EXPECT_EQ (directory->makeResultName (false, true), "Kick_B2.wav");
    EXPECT_EQ (directory->makeResultName (true, false), "SUMMING_B1");
}

TEST_F (TreeTest, TheStateDumpLeavesPeaksOutAndTheLiveTreeAlone)
{
    receive (directoryXml (fileItem ("11", "Kick"), {}));
    item ("11").setProperty ("left_max", juce::Array<juce::var> { 0.5 }, nullptr);
    item ("11").setProperty ("right_min", juce::Array<juce::var> { -0.5 }, nullptr);

    const auto text = directory->getDirectoryXml();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
    EXPECT_TRUE (text.contains ("key=\"11\""));
    EXPECT_FALSE (text.contains ("left_max"));
    EXPECT_FALSE (text.contains ("right_min"));
    EXPECT_TRUE (item ("11").hasProperty ("left_max")) << "the live tree keeps its peaks";
}

TEST_F (TreeTest, QueuedWorkIsMarkedAgainAfterEveryRebuild)
{
    TempFolder folder;
    receive (directoryXml (fileItem ("11", "Stored", "channels=\"2\""), {}));

    // Three uploads and a capture while no link is there: they wait in their queues.
    juce::StringArray keys;

    for (int i = 0; i < 3; ++i)
    {
        const auto file = folder / ("Take" + juce::String (i) + ".wav");
        writeAudioFile (file, AudioFileType::wav, 16, 1, 100, 48000.0);
        keys.add (directory->addFiles (file.getFullPathName(), i + 1, false));
    }

    const auto capture = directory->addDawCaptureItem();
    directory->loadItemByKey ("11", 5, true);
    EXPECT_EQ (item ("11")["state"].toString(), "loading");

    for (int round = 0; round < 2; ++round)
    {
        receive (directoryXml (fileItem ("11", "Stored", "channels=\"2\""), {}));

        EXPECT_EQ (item (keys[0])["state"].toString(), "upload");
        EXPECT_EQ (item (keys[1])["state"].toString(), "upload queued");
        EXPECT_EQ (item (keys[2])["state"].toString(), "upload queued");
        EXPECT_EQ (item ("11")["state"].toString(), "loading");
        EXPECT_EQ ((int) item ("11")["left"], 5);
        EXPECT_EQ ((int) item ("11")["right"], 6);

        int captures = 0;

        for (const auto& child : directory->getSourceDir())
            captures += child["key"].toString() == capture ? 1 : 0;

        EXPECT_EQ (captures, 1);
    }

    EXPECT_TRUE (directory->isQueuedForUpload (keys[1]));
    EXPECT_TRUE (directory->isQueuedForCapture (capture));
    EXPECT_FALSE (directory->isQueuedForCapture (keys[1]));

    // Cancelling the middle upload keeps the others in order.
    EXPECT_TRUE (directory->cancelUpload (keys[1]));
    EXPECT_FALSE (item (keys[1]).isValid());
    EXPECT_EQ (directory->getQueueSizes().upload, 2);
    EXPECT_FALSE (directory->cancelUpload ("123456789"));

    // Keys made here are decimal numbers below 99999999, never one already in use.
    for (const auto& key : keys)
        EXPECT_TRUE (key.containsOnly ("0123456789") && key.getLargeIntValue() < 99999999) << key;
}

TEST_F (TreeTest, TheLeftSlotFilesPositionInHostSamples)
{
    directory->setHostFormat (48000.0, 2, 2);

    // No left slot: every position is 0.
    receive (directoryXml (fileItem ("7", "Other", "left=\"1\" samples=\"441000\" sample_rate=\"44100\""), {}));
    EXPECT_EQ (directory->getLeftSamplePos(), 0);
    EXPECT_EQ (directory->getLeftLengthHostSamples(), 0);
    directory->setPlayheadFraction (0.5f);
    EXPECT_EQ (directory->getPlaybackStartPosition(), 0);

    receive (directoryXml (fileItem ("7", "Other", "left=\"1\"")
                               + fileItem ("8", "Song", "samples=\"441000\" sample_rate=\"44100\" sample_pos=\"44100\""),
                           fileItem ("9", "Blip", "samples=\"1\" sample_rate=\"48000\"")));
    directory->loadItemByKey ("8", 0, false);

    EXPECT_EQ (directory->getLeftSamplePos(), 48000);
    EXPECT_EQ (directory->getLeftLengthHostSamples(), 480000);
    EXPECT_EQ (directory->getItemLengthMs (8), 10000);
    EXPECT_EQ (directory->getItemLengthMs (9), 0);
    EXPECT_EQ (directory->getItemLengthMs (404), 0);

    const std::pair<float, juce::int64> fractions[] = { { 0.5f, 240000 }, { 1.5f, 480000 }, { -0.1f, 0 } };

    for (auto [fraction, position] : fractions)
    {
        directory->setPlayheadFraction (fraction);
        EXPECT_EQ (directory->getPlaybackStartPosition(), position) << fraction;
    }

    // The host at the file's own rate: the position is the file's.
    directory->setHostFormat (44100.0, 2, 2);
    EXPECT_EQ (directory->getLeftSamplePos(), 44100);
}

TEST_F (TreeTest, TheHubMovesTheLoadQueueOnAndIgnoresWhatItDoesNotKnow)
{
    receive (directoryXml (fileItem ("42", "A") + fileItem ("43", "B") + fileItem ("44", "C"), {}));

    for (const auto* key : { "42", "43", "44" })
        directory->loadItemByKey (key, 0, true);

    EXPECT_EQ (item ("42")["state"].toString(), "loading");
    EXPECT_EQ (directory->getSourceDir()["loaded"].toString(), "no");

    // The server reports 42 loaded: it goes, 43 starts.
    directory->actionListenerCallback ("cfs disk load complete - process 42");
    EXPECT_EQ (item ("42")["state"].toString(), "");
    EXPECT_EQ (item ("43")["state"].toString(), "loading");

    // A report for another key than the head's: logged, the head failed and removed, the next
    // started.
    directory->actionListenerCallback ("cfs disk load complete - process 99");
    EXPECT_TRUE (log->contains (" Offline, CFS file ERROR load complete mismatch fileKey 99 itemKey 43"));
    EXPECT_EQ (directory->getQueueSizes().load, 1);
    EXPECT_EQ (item ("43")["state"].toString(), "") << "not loading for ever";
    EXPECT_EQ (item ("44")["state"].toString(), "loading");

    // A report for the head that is left ends the queue.
    directory->actionListenerCallback ("cfs disk load complete - process 44");
    EXPECT_EQ (directory->getQueueSizes().load, 0);
    EXPECT_EQ (directory->getSourceDir()["loaded"].toString(), "yes");

    directory->actionListenerCallback ("something else entirely");
    directory->actionListenerCallback ("CFS download file location unwritable");
    EXPECT_EQ (directory->getQueueSizes().download, 0);
}
} // namespace tessivox::test

namespace tessivox::test
{
// The server's numbers say anything: what is computed from them (some of it on the audio thread)
// stays in range, and a rate that is no rate gives lengths of 0.
TEST_F (TreeTest, TheDirectorysNumbersNeverOverflowWhatIsComputedFromThem)
{
    directory->setHostFormat (48000.0, 2, 2);

    struct Case
    {
        const char* samples;
        const char* rate;
        bool usable;
    };

    const Case cases[] = {
        { "999999999999", "1e-30", false },
        { "999999999999", "1e300", false },
        { "999999999999", "nan", false },
        { "999999999999", "1", true },
        { "99999999999999999999999", "48000", true },
        { "-5", "48000", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.samples) + " at " + c.rate);
        receive (directoryXml (fileItem ("8", "Song", juce::String ("left=\"0\" samples=\"") + c.samples + "\" sample_rate=\""
                                                          + c.rate + "\" sample_pos=\"" + c.samples + "\""), {}));

        const auto length = directory->getLeftLengthHostSamples();
        EXPECT_GE (directory->getLeftSamplePos(), 0);
        EXPECT_GE (length, 0);
        EXPECT_GE (directory->getLeftLengthMs(), 0);
        EXPECT_EQ (directory->getLeftLengthMs(), directory->getItemLengthMs (8));

        directory->setPlayheadFraction (0.5f);
        EXPECT_GE (directory->getPlaybackStartPosition(), 0);
        EXPECT_LE (directory->getPlaybackStartPosition(), length);

        if (! c.usable)
        {
            EXPECT_EQ (length, 0);
            EXPECT_EQ (directory->getLeftLengthMs(), 0);
        }
    }

    // A day's worth of frames at 1 Hz is more milliseconds than an int holds: the most it holds.
    receive (directoryXml (fileItem ("8", "Song", "left=\"0\" samples=\"999999999999\" sample_rate=\"1\""), {}));
    EXPECT_EQ (directory->getLeftLengthMs(), std::numeric_limits<int>::max());
    EXPECT_GT (directory->getLeftLengthHostSamples(), 0);
}

// A directory of more Items than any real store holds is refused whole; the tree stays.
TEST_F (TreeTest, ADirectoryOfTooManyItemsIsRefusedWhole)
{
    receive (directoryXml (fileItem ("7", "Kept"), {}));

    std::string items;

    for (int i = 0; i < 100001; ++i)
        items += "<Item type=\"file\" key=\"" + std::to_string (10000 + i) + "\"/>";

    const auto frame = directoryXml ("@", {}).toStdString();
    msg_cfs_display_info message;
    message.set_directory (frame.substr (0, frame.find ('@')) + items + frame.substr (frame.find ('@') + 1));
    directory->handleDisplayInfo (message);
    pumpMessages (50);

    EXPECT_TRUE (log->contains (" Offline, CFS directory refused: more than 100000 Items"));
    EXPECT_EQ (rebuilds(), 1);
    EXPECT_TRUE (item ("7").isValid());
    EXPECT_FALSE (item ("10000").isValid());
}
// The directory's numbers are texts of any size or form. Read as integers, texts of more digits
// than 64 bits hold wrapped round to any value (2^64 + 5 was 5); each is held in range instead.
TEST (DirectoryNumbers, AnyTextGivesALengthAndARateInRange)
{
    constexpr auto most = filestore::maxItemFrames;

    const std::pair<const char*, juce::int64> lengths[] = {
        { "48000", 48000 },
        { "123.9", 123 },
        { "1e3", 1000 },
        { "-5", 0 },
        { "-1e30", 0 },
        { "18446744073709551621", most },   // 2^64 + 5
        { "36893488147419103232", most },   // 2^65
        { "99999999999999999999999.5", most },
        { "1e300", most },
        { "1099511627777", most },
        { "nan", 0 },
        { "", 0 },
        { "frames", 0 },
    };

    for (const auto& [text, expected] : lengths)
        EXPECT_EQ (filestore::itemFrames (juce::var (juce::String (text))), expected) << text;

    EXPECT_EQ (filestore::itemFrames (juce::var (1.0e300)), most);
    EXPECT_EQ (filestore::itemFrames (juce::var ((juce::int64) -7)), 0);
    EXPECT_EQ (filestore::itemFrames (juce::var (12345)), 12345);

    const std::pair<const char*, double> rates[] = {
        { "48000", 48000.0 }, { "44100.5", 44100.5 }, { "1e300", 0.0 }, { "4294967296", 0.0 },
        { "10000001", 0.0 }, { "-48000", 0.0 }, { "0.5", 0.0 }, { "nan", 0.0 },
    };

    for (const auto& [text, expected] : rates)
        EXPECT_EQ (filestore::itemRate (juce::var (juce::String (text))), expected) << text;
}

// A local name is cut to fit the file system in bytes, between two characters, whatever the
// characters are: the longest start of the name that fits.
TEST (LocalNames, LongNamesAreCutBetweenCharacters)
{
    const auto repeated = [] (const char* text, int times)
    {
        std::string result;

        for (int i = 0; i < times; ++i)
            result += text;

        return result;
    };

    const std::string names[] = {
        "a" + repeated ("\xe6\xbc\xa2", 77),         // one byte, then three-byte characters across the cut
        repeated ("\xe6\xbc\xa2", 77),
        "ab" + repeated ("\xf0\x9f\x8e\xb5", 70),   // four-byte characters
        "a" + repeated ("\xc3\xa9", 130),
        "x" + repeated ("e\xcc\x81", 100),           // a letter and its combining accent
        std::string (300, 'n'),
    };

    for (const auto& raw : names)
    {
        const auto input = juce::String::fromUTF8 (raw.data(), (int) raw.size());
        const auto name = filestore::sanitiseName (input);
        const auto bytes = (int) std::strlen (name.toRawUTF8());
        SCOPED_TRACE (name);

        EXPECT_LE (bytes, filestore::maxNameBytes);
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (name.toRawUTF8(), bytes));
        EXPECT_TRUE (input.startsWith (name));

        if (name.length() < filestore::maxNameLength)
        {
            EXPECT_GT (bytes + (int) juce::CharPointer_UTF8::getBytesRequiredFor (input[name.length()]), filestore::maxNameBytes)
                << "nothing more would have fitted";
        }
    }
}
} // namespace tessivox::test
