// The stand-in's faults: a link closed in the middle of each kind of job, corrupt audio, withheld
// replies, hostile names and directories. Whatever happens, no partial file looks complete, the
// queues end empty, the tree is its three nodes, and the next connection works.

#include "tests/filestore/FileStoreFixture.h"
#include "tests/realtime/HostClock.h"

#include <cstring>
#include <thread>
#include <vector>

namespace tessivox::test
{
using namespace ClientAudio;

namespace
{
FileStore::StoredFile serverFile (const std::string& name, const std::string& parent, int length, int channels = 2)
{
    FileStore::StoredFile file;
    file.name = name;
    file.parentKey = parent;
    file.channels = channels;
    file.audio.assign ((size_t) channels, std::vector<float> ((size_t) length));

    for (auto& channel : file.audio)
        for (size_t i = 0; i < channel.size(); ++i)
            channel[i] = 0.5f * std::sin (0.01f * (float) i);

    return file;
}

bool isThreeNodeTree (const juce::ValueTree& root)
{
    return root.isValid() && root["key"].toString() == "1000" && root.getNumChildren() == 2
        && root.getChild (0)["key"].toString() == "1001" && root.getChild (0).getNumChildren() == 0
        && root.getChild (1)["key"].toString() == "1002" && root.getChild (1).getNumChildren() == 0;
}
} // namespace

TEST_F (FileStoreTest, EveryFaultLeavesNoPartialFileEmptyQueuesAndAWorkingReconnect)
{
    start (FileStore::Settings::paced (1));

    const auto out = files / "out";
    ASSERT_TRUE (out.createDirectory());
    store->addFile (serverFile ("Seed", "1001", 100));

    // A loaded source for the bounces, and a stored result for the downloads.
    writeAudioFile (files / "Source.wav", AudioFileType::wav, 24, 2, 30000, 48000.0);
    writeAudioFile (files / "Long.wav", AudioFileType::wav, 24, 2, 480000, 48000.0);

    enum class Ends { linkLost, userTold };

    struct Scenario
    {
        const char* name;
        FileStore::Fault fault;
        std::vector<FileStore::Reply> withheld;
        Ends ends;
        std::function<void()> begin;
    };

    const auto bounce = [&]
    {
        uploadAndLoad (files / "Source.wav");
        EXPECT_TRUE (dir().startSingleOfflineProcess (48000, false, false, 1000, 24,
                                                      std::make_shared<juce::File> (dir().makeResultFile (out, false))).isNotEmpty());
    };

    const auto download = [&]
    {
        const auto key = store->addFile (serverFile ("Stored", "1002", 60000));
        ASSERT_TRUE (sendDirectoryHolding ({ key }));
        dir().downloadToLocalDisk (std::make_shared<juce::File> (dir().getLocalFileFor (out, key)), key);
    };

    const auto upload = [&] { EXPECT_TRUE (dir().addFiles ((files / "Long.wav").getFullPathName(), 0, false).isNotEmpty()); };

    const Scenario scenarios[] = {
        { "link closed mid-upload", FileStore::Fault::closeMidUpload, {}, Ends::linkLost, upload },
        { "link closed mid-process", FileStore::Fault::closeMidProcess, {}, Ends::linkLost, bounce },
        { "link closed mid-download", FileStore::Fault::closeMidDownload, {}, Ends::linkLost, download },
        { "corrupt process packet", FileStore::Fault::corruptProcessPacket, {}, Ends::userTold, bounce },
        { "corrupt download packet", FileStore::Fault::corruptDownloadPacket, {}, Ends::userTold, download },
        { "withheld SAVED_TO_DISK", FileStore::Fault::none, { FileStore::Reply::savedToDisk }, Ends::linkLost, upload },
        // Both of the process's end reports: after the 100 % report alone the result is whole and
        // kept, however late the link then goes.
        { "withheld process end", FileStore::Fault::none, { FileStore::Reply::processPercent100, FileStore::Reply::processComplete },
          Ends::linkLost, bounce },
        { "withheld download end", FileStore::Fault::none, { FileStore::Reply::downloadEnd }, Ends::linkLost, download },
    };

    for (const auto& s : scenarios)
    {
        SCOPED_TRACE (s.name);

        const auto disconnects = actions.count ("server disconnected");
        const auto told = actions.count ("local file write failed");
        const auto opens = studio.getFrames (CFS_OPEN).size();

        for (const auto reply : s.withheld)
            store->withhold (reply);

        // Armed before the job begins: on a busy machine the job's packets can all have gone by
        // the time this thread runs again. Each fault is of its own job's kind, so what the job
        // does first (a bounce's upload, a download's directory) passes it by.
        store->setFault (s.fault, 5);
        s.begin();

        if (s.ends == Ends::userTold)
        {
            ASSERT_TRUE (pumpUntil ([&] { return actions.count ("local file write failed") > told; }, 20000));
            ASSERT_TRUE (waitForIdleQueues());
            EXPECT_EQ (actions.count ("server disconnected"), disconnects);
        }
        else
        {
            if (! s.withheld.empty())
            {
                // The job waits for the answer that never comes, until the link goes.
                pumpMessages (300);
                EXPECT_GT (dir().getQueueSizes().upload + dir().getQueueSizes().process + dir().getQueueSizes().download, 0);
                studio.closeClient();
            }

            ASSERT_TRUE (pumpUntil ([&] { return actions.count ("server disconnected") > disconnects; }, 20000));
            ASSERT_TRUE (waitForIdleQueues());
            EXPECT_TRUE (pumpUntil ([&] { return isThreeNodeTree (dir().getItemTree()); }));
            EXPECT_EQ (cfs().getFileUploadState(), CFS::FileUploadState::DISCONNECTED);
            EXPECT_EQ (cfs().getOfflineProcessState(), CFS::OfflineProcessState::DISCONNECTED);
            EXPECT_EQ (cfs().getPlaybackUploadState(), CFS::PlaybackUploadState::DISCONNECTED);
            EXPECT_TRUE (pumpUntil ([&] { return ! cfs().isUploadThreadRunning(); }));
        }

        // Nothing was left behind that looks like a result: no target, no temporary file.
        EXPECT_TRUE (filesIn (out).isEmpty()) << filesIn (out).joinIntoString (", ");
        EXPECT_FALSE (cfs().isDownloadActive());

        store->setFault (FileStore::Fault::none);

        for (const auto reply : s.withheld)
            store->withhold (reply, false);

        if (s.ends == Ends::linkLost)
        {
            ASSERT_TRUE (reconnect());
            EXPECT_GT (studio.getFrames (CFS_OPEN).size(), opens);
            EXPECT_TRUE (dir().getSourceDir().getNumChildren() > 0) << "the server's files are back";
        }
    }
}

TEST_F (FileStoreTest, ALinkClosedMidCaptureEndsTheCaptureCleanly)
{
    start();
    SimulatedHost host (*processor, 2, 2, 512, 48000.0);
    dir().addDawCaptureItem();
    store->setFault (FileStore::Fault::closeMidCapture, 10);

    std::atomic<bool> done { false };
    std::thread audio ([&]
    {
        host.run (5, true);
        host.playing = true;
        host.run (200, true);
        host.playing = false;
        host.run (5, true);
        done = true;
    });

    pumpUntil ([&] { return done.load(); }, 30000);
    audio.join();

    ASSERT_TRUE (waitForDisconnected());
    ASSERT_TRUE (waitForIdleQueues());
    EXPECT_TRUE (pumpUntil ([&] { return isThreeNodeTree (dir().getItemTree()); }));
    EXPECT_TRUE (pumpUntil ([&] { return ! cfs().isUploadThreadRunning(); }));
    EXPECT_EQ (cfs().getPlaybackUploadState(), CFS::PlaybackUploadState::DISCONNECTED);
    EXPECT_TRUE (store->getLastCapture().empty()) << "the server never stored it";
    ASSERT_TRUE (reconnect());
}

TEST_F (FileStoreTest, HostileNamesNeverWriteOutsideTheChosenFolder)
{
    start();

    // Names long in bytes (77 CJK characters, 120 accented ones), and "~", which is no home folder
    // here, all give a file whose temporary sibling fits the file system too.
    std::string cjk, accented;

    for (int i = 0; i < 77; ++i)
        cjk += "\xe6\xbc\xa2";

    for (int i = 0; i < 120; ++i)
        accented += "\xc3\xa9";

    const std::string hostile[] = { "../x", "/etc/x", "a\nb", std::string (10000, 'n'), "..", "C:\\win\\x", "",
                                    cjk, accented, "~home" };
    std::vector<std::string> keys;

    for (const auto& name : hostile)
        keys.push_back (store->addFile (serverFile (name, "1002", 1200, 1)));

    ASSERT_TRUE (sendDirectoryHolding (keys));

    const auto out = files / "chosen";
    ASSERT_TRUE (out.createDirectory());

    for (const auto& key : keys)
    {
        const auto target = dir().getLocalFileFor (out, key);
        ASSERT_EQ (target.getParentDirectory(), out) << key;
        EXPECT_TRUE (target.hasFileExtension ("wav"));
        EXPECT_LE (target.getFileName().length(), 124);
        EXPECT_LE ((int) std::strlen (target.getFileName().toRawUTF8()) + 23, 255) << "with its temporary sibling's";
        dir().downloadToLocalDisk (std::make_shared<juce::File> (target), key);
    }

    ASSERT_TRUE (waitForIdleQueues());

    for (const auto& key : keys)
        EXPECT_TRUE (dir().getLocalFileFor (out, key).existsAsFile()) << dir().getLocalFileFor (out, key).getFileName();

    // A page that joins the folder and the server's name itself is refused.
    const auto told = actions.count ("local file location unwritable");
    dir().downloadToLocalDisk (std::make_shared<juce::File> (out.getFullPathName() + "/../x.wav"), keys[0]);
    EXPECT_TRUE (pumpUntil ([&] { return actions.count ("local file location unwritable") > told; }));

    // A result named after a hostile source stays in the folder too.
    dir().loadItemByKey (keys[0], 0, false);
    const auto result = dir().makeResultFile (out, false);
    EXPECT_EQ (result.getParentDirectory(), out);

    // Everything written is in the chosen folder, and nothing else was written.
    EXPECT_EQ (filesIn (files.getFolder()).size(), filesIn (out).size() + 1) << filesIn (files.getFolder()).joinIntoString (", ");
    EXPECT_EQ (filesIn (out).size(), 9) << filesIn (out).joinIntoString (", ");   // ".." and "" share the fallback name
}

TEST_F (FileStoreTest, AHostileDirectoryIsRefusedWholeAndTheTreeKept)
{
    start();
    store->addFile (serverFile ("Kept", "1001", 100));
    const auto rebuilds = countRebuilds();
    store->sendDirectory();
    ASSERT_TRUE (waitForRebuilds (rebuilds + 1));
    ASSERT_EQ (dir().getSourceDir().getNumChildren(), 1);

    const std::string hostile[] = {
        "<Item type=\"root\" key=\"1000\"><Item",                                  // cut short
        "not xml at all",
        "<Item type=\"root\" key=\"1000\"><Item key=\"1001\" type=\"directory\"/></Item>",   // no "Recorder"
        [] { std::string deep; for (int i = 0; i < 100000; ++i) deep += "<a>"; return deep; }(),    // nested deep
        "<!DOCTYPE x [<!ENTITY a \"aaaa\">]><Item key=\"1000\">&a;</Item>",                   // entities
    };

    for (const auto& text : hostile)
    {
        SCOPED_TRACE (text);
        store->setDirectoryOverride (text);
        const auto before = countRebuilds();
        const auto linesBefore = log->getLines().size();
        store->sendDirectory();
        ASSERT_TRUE (waitForRebuilds (before + 1));

        // The refusal is logged (other threads may log after it).
        const auto lines = log->getLines();
        bool refused = false;

        for (auto i = linesBefore; i < lines.size(); ++i)
            refused = refused || lines[i].startsWith (" Offline, CFS directory refused");

        EXPECT_TRUE (refused);
        EXPECT_EQ (dir().getSourceDir().getNumChildren(), 1);
        EXPECT_EQ (dir().getSourceDir().getChild (0)["name"].toString(), "Kept");
    }
}
} // namespace tessivox::test
