// Downloads from a server that does not keep to the file it announced: audio past the Item's
// length, a total far beyond it, and directory entries whose numbers describe no file. The
// stand-in's file store keeps the files and the directory; the download itself is answered by
// a server of the test's own, which streams what the case asks for.

#include "Common/Envelope.h"
#include "tests/filestore/FileStoreFixture.h"
#include "tests/support/studio/FileStoreState.h"

#include <gtest/gtest.h>

#include <thread>

namespace tessivox::test
{
using namespace ClientAudio;

namespace
{
// Answers START_DL with the file's own packets, then `extraPairs` more packets of every channel
// (its last one again), each declaring `declaredTotal`; the end packet only when
// asked. A cancel is recorded and ignored, as a server that runs on would. When it is done it
// sends the directory, so that the test knows every packet before it has been handled.
class DownloadServer
{
public:
    struct Script
    {
        std::int64_t declaredTotal = 0;
        int extraPairs = 0;
        bool sendsEnd = true;
    };

    DownloadServer (StudioStandin& s, FileStore& fs, FileStore::StoredFile f, Script sc)
        : studio (s), store (fs), file (std::move (f)), script (sc)
    {
        studio.setHandler (CFS_DOWNLOAD_FILE, [this] (StudioStandin::Connection&, const msg_base& m)
        {
            const auto& request = payloadOf<CFS_DOWNLOAD_FILE> (m);

            if (request.cmd() == START_DL && request.item_key() == file.key && ! streamer.joinable())
                streamer = std::thread ([this] { stream(); });
        });
    }

    ~DownloadServer()
    {
        studio.setHandler (CFS_DOWNLOAD_FILE, {});

        if (streamer.joinable())
            streamer.join();
    }

    bool isDone() const { return done; }

private:
    void stream()
    {
        const int n = (int) file.audio.size();
        std::vector<PacketList> packets;

        for (const auto& channel : file.audio)
            packets.push_back (standin::encodeChannel (channel, file.sampleRate));

        const auto count = packets.front().size();
        const auto send = [&] (int c, std::int64_t position, const Packet* data)
        {
            studio.send (*makeMessage<CFS_DOWNLOAD_AUDIO> ([&] (msg_cfs_download_audio& a)
            {
                a.set_item_key (file.key);
                a.set_channel (c);
                a.set_channels (n);
                a.set_position (position);
                a.set_total_samples (script.declaredTotal);

                if (data != nullptr)
                    a.set_data ((*data)->data(), (*data)->size());
            }));
        };

        for (size_t f = 0; f < count + (size_t) script.extraPairs; ++f)
            for (int c = 0; c < n; ++c)
                send (c, std::min<std::int64_t> (script.declaredTotal, (std::int64_t) (f + 1) * standin::frameSamples),
                      &packets[(size_t) c][std::min (f, count - 1)]);

        if (script.sendsEnd)
            send (n - 1, std::min (script.declaredTotal, file.getLength()), nullptr);

        store.sendDirectory();
        done = true;
    }

    StudioStandin& studio;
    FileStore& store;
    FileStore::StoredFile file;
    const Script script;
    std::thread streamer;
    std::atomic<bool> done { false };
};

FileStore::StoredFile storedResult (const std::string& name, int length)
{
    FileStore::StoredFile file;
    file.parentKey = "1002";
    file.name = name;
    file.audio.assign (2, std::vector<float> ((size_t) length));

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < length; ++i)
            file.audio[(size_t) c][(size_t) i] = 0.7f * std::sin (0.002f * (float) i * (float) (c + 3));

    return file;
}

// Counts the changes of an Item's "percentage" that reach it while it is not downloading: once
// its download has ended, packets that come after it must leave its row as the end left it.
class ProgressAfterTheEnd : private juce::ValueTree::Listener
{
public:
    ProgressAfterTheEnd (CFSDir& d, juce::String k) : directory (d), key (std::move (k)) { directory.addTreeListener (this); }
    ~ProgressAfterTheEnd() override { directory.removeTreeListener (this); }

    int getCount() const { return count; }

private:
    void valueTreePropertyChanged (juce::ValueTree& node, const juce::Identifier& property) override
    {
        if (property == juce::Identifier ("percentage") && node["key"].toString() == key
            && node["state"].toString() != "download")
            ++count;
    }

    CFSDir& directory;
    const juce::String key;
    int count = 0;
};

int cancelsOf (StudioStandin& studio, const std::string& key)
{
    int n = 0;

    for (const auto& frame : studio.getFrames (CFS_DOWNLOAD_FILE))
        n += payloadOf<CFS_DOWNLOAD_FILE> (*frame.message).cmd() == CANCEL_DL
                 && payloadOf<CFS_DOWNLOAD_FILE> (*frame.message).item_key() == key ? 1 : 0;

    return n;
}
} // namespace

// However long the server goes on, no more than the Item's length is written: the packet that
// crosses the end is cut, audio after it (also right after a packet that ends exactly on the
// last frame) ends the download as failed, the user is told, the older file stays, the temporary
// one goes, the row's progress stays as the end left it, and the log holds a few lines for it,
// not one a packet.
TEST_F (FileStoreTest, AnOverrunningDownloadFailsWithTheUserToldAndItsLogBounded)
{
    start();

    constexpr int cut = 2000;                        // not whole FLAC frames: the last packet is cut
    constexpr int whole = 4 * standin::frameSamples;  // the last packet ends on the last frame

    struct Case
    {
        const char* name;
        int length;
        DownloadServer::Script script;
        bool completes;
    };

    const Case cases[] = {
        { "the file and its end", cut, { cut, 0, true }, true },
        { "whole frames, the file and its end", whole, { whole, 0, true }, true },
        { "a total past the length, the file and its end", cut, { (std::int64_t) 1 << 40, 0, true }, true },
        { "the file's packets again past its length", cut, { cut, 3000, false }, false },
        { "a total of 2^40 and audio past the length", cut, { (std::int64_t) 1 << 40, 3000, false }, false },
        { "audio past the length, then the end", cut, { cut, 40, true }, false },
        { "one packet past an exact end, then the end", whole, { whole, 1, true }, false },
    };

    int index = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto out = files / juce::String ("downloads " + std::to_string (index));
        ASSERT_TRUE (out.createDirectory());

        const auto length = c.length;
        auto file = storedResult ("Take " + std::to_string (index++), length);
        file.key = store->addFile (file);
        const auto key = juce::String (file.key);
        ASSERT_TRUE (sendDirectoryHolding ({ file.key }));

        // An older download of the same file, which only a whole new one may replace.
        const auto target = dir().getLocalFileFor (out, key);
        ASSERT_TRUE (target.replaceWithText ("the older take"));

        const auto failed = actions.count ("download failed");
        const auto linesBefore = log->getLines().size();
        const auto rebuilds = countRebuilds();

        {
            const ProgressAfterTheEnd lateProgress (dir(), key);
            DownloadServer server (studio, *store, file, c.script);
            dir().downloadToLocalDisk (std::make_shared<juce::File> (target), key);
            ASSERT_TRUE (pumpUntil ([&] { return server.isDone(); }, 30000));
            ASSERT_TRUE (waitForRebuilds (rebuilds + 1, 30000)) << "every packet has been handled";
            ASSERT_TRUE (waitForIdleQueues());

            if (! c.completes)
            {
                EXPECT_EQ (lateProgress.getCount(), 0) << "packets after the failure moved the row's progress";
            }
        }

        EXPECT_EQ (stateOf (key), "");
        EXPECT_EQ (filesIn (out), juce::StringArray (target.getFileName())) << "no temporary file is left";

        if (c.completes)
        {
            const auto local = readWav (target);
            EXPECT_EQ (local.frames(), (size_t) length);
            EXPECT_TRUE (local.samples == store->getFile (file.key)->audio) << "the server's file, exactly";
            EXPECT_EQ ((double) item (key)["percentage"], 0.0);
            EXPECT_EQ (actions.count ("download failed"), failed);
            EXPECT_EQ (cancelsOf (studio, file.key), 0);
            continue;
        }

        EXPECT_EQ (target.loadFileAsString(), "the older take");
        EXPECT_TRUE (pumpUntil ([&] { return actions.count ("download failed") > failed; }));
        pumpMessages (20);
        EXPECT_EQ (actions.count ("download failed"), failed + 1) << "once";
        EXPECT_EQ (cancelsOf (studio, file.key), 1) << "the server is asked to stop";
        EXPECT_TRUE (log->contains (" Offline, CFS download failed: the server sent audio past the file's "
                                    + juce::String (length) + " frames"));

        // Thousands of packets, a few lines: none for each packet.
        const auto lines = log->getLines();
        EXPECT_LT (lines.size() - linesBefore, 40) << lines.joinIntoString ("\n");
    }
}

// An entry whose rate, length or channel count no file has (a rate past any integer, a length
// that is no number of frames) is refused before the server is asked for it, the user told.
TEST_F (FileStoreTest, ADownloadOfAnEntryWithoutUsableNumbersIsNeverRequested)
{
    start();

    struct Case
    {
        const char* samples;
        const char* rate;
        const char* channels;
    };

    const Case cases[] = {
        { "1000", "1e300", "2" },
        { "1000", "4294967296", "2" },
        { "1000", "-48000", "1" },
        { "1000", "nan", "1" },
        { "0", "48000", "2" },
        { "-1e30", "48000", "2" },
        { "1000", "48000", "18446744073709551618" },   // 2^64 + 2: read as an int it wrapped to 2
        { "1000", "48000", "0" },
    };

    juce::String items;

    for (int i = 0; i < (int) std::size (cases); ++i)
        items << "<Item type=\"file\" key=\"" << (900 + i) << "\" name=\"Odd " << i << "\" extension=\"wav\" parent_key=\"1002\""
              << " samples=\"" << cases[i].samples << "\" sample_rate=\"" << cases[i].rate << "\" channels=\""
              << cases[i].channels << "\" bps=\"24\"/>";

    store->setDirectoryOverride (("<Item name=\"u@example.com\" type=\"root\" key=\"1000\">"
                                  "<Item type=\"directory\" name=\"Source\" key=\"1001\" parent_key=\"1000\"/>"
                                  "<Item type=\"directory\" name=\"Recorder\" key=\"1002\" parent_key=\"1000\">"
                                  + items + "</Item></Item>").toStdString());
    const auto rebuilds = countRebuilds();
    store->sendDirectory();
    ASSERT_TRUE (waitForRebuilds (rebuilds + 1));

    const auto out = files / "downloads";
    ASSERT_TRUE (out.createDirectory());
    studio.clearFrames();

    for (int i = 0; i < (int) std::size (cases); ++i)
    {
        SCOPED_TRACE (juce::String (cases[i].samples) + " frames at " + cases[i].rate + " Hz, " + cases[i].channels + " channels");
        const auto key = juce::String (900 + i);
        const auto failed = actions.count ("download failed");
        dir().downloadToLocalDisk (std::make_shared<juce::File> (dir().getLocalFileFor (out, key)), key);
        ASSERT_TRUE (pumpUntil ([&] { return actions.count ("download failed") > failed; }));
        ASSERT_TRUE (waitForIdleQueues());
        EXPECT_EQ (stateOf (key), "");
    }

    EXPECT_TRUE (studio.getFrames (CFS_DOWNLOAD_FILE).empty());
    EXPECT_TRUE (filesIn (out).isEmpty()) << filesIn (out).joinIntoString (", ");
    store->setDirectoryOverride ({});
}
} // namespace tessivox::test
