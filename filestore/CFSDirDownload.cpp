// The download queue: stored files come back as local WAV files, one at a time. The controller
// writes each into a temporary sibling of its target, which replaces the target only when the
// whole file has come.

#include "filestore/CFSDir.h"

#include "Common/Envelope.h"
#include "core/LogLine.h"
#include "filestore/LocalFileNames.h"

using namespace ClientAudio;
using namespace filestore;

namespace
{
using tessivox::fromUtf8;
using tessivox::log;

constexpr int restartPauseMs = 50;
constexpr juce::uint32 progressEvery = 250;
} // namespace

juce::File CFSDir::getLocalFileFor (const juce::File& folder, const juce::String& itemKey) const
{
    const auto item = findItemByKey (itemKey);
    return item.isValid() ? wavFileIn (folder, item["name"].toString()) : juce::File();
}

void CFSDir::downloadToLocalDisk (std::shared_ptr<juce::File> target, const juce::String& itemKey)
{
    auto item = findItemByKey (itemKey);

    if (! item.isValid())
        return;

    const auto name = item["name"].toString();

    // The target is the Item's own safe name in a folder (getLocalFileFor): a path joined from the
    // server's name, which may have led anywhere, is refused.
    if (target == nullptr || ! isAcceptableTarget (*target)
        || target->getFileName() != wavFileIn (target->getParentDirectory(), name).getFileName())
    {
        log ("Offline, CFS download refused - not the file's own name in an existing folder");
        sendActionMessage ("local file location unwritable - download");
        return;
    }

    log ("Offline, CFS - download file " + name + " to local disk");

    DownloadEntry entry;
    entry.targetFile = std::move (target);
    entry.name = name;
    entry.samples = itemFrames (item["samples"]);
    entry.parentKey = item["parent_key"].toString();
    entry.key = itemKey;
    const auto channels = itemFrames (item["channels"]);   // any text, held in range
    entry.channels = channels <= 2 ? (int) channels : 0;
    entry.sampleRate = (int) itemRate (item["sample_rate"]);

    {
        const juce::ScopedLock sl (cfs.queues.lock);
        cfs.queues.download.push_back (std::move (entry));
    }

    item.setProperty ("state", "download queued", nullptr);
    log ("Offline, CFS download queueing file " + name + " for  download ");
    startDownload (true);
}

void CFSDir::startDownload (bool onlyIfAlone)
{
    for (;;)
    {
        size_t size = 0;
        DownloadEntry head;

        {
            const juce::ScopedLock sl (cfs.queues.lock);
            size = cfs.queues.download.size();

            if (size > 0)
                head = cfs.queues.download.front();
        }

        if (onlyIfAlone ? size != 1 : size == 0)
            return;

        auto item = findItemByKey (head.key);

        if (! item.isValid())
        {
            // A download whose Item is gone would hold the queue: it goes, and the next starts.
            log ("Offline, CFS download dropped, no Item for itemKey " + head.key);

            {
                const juce::ScopedLock sl (cfs.queues.lock);
                auto& q = cfs.queues.download;

                if (! q.empty() && q.front().key == head.key)
                    q.pop_front();
            }

            sendActionMessage ("load failed - missing");
            onlyIfAlone = false;
            continue;
        }

        auto bits = (int) item["bps"];

        if (bits != 16 && bits != 24 && bits != 32)
        {
            log ("CFS No wav bps set so using default 24");
            bits = 24;
        }

        // A file the directory gives no usable length, rate or channel count could not be
        // checked as it comes: it is refused before the server is asked for it.
        if (head.channels < 1 || head.channels > 2 || head.sampleRate <= 0 || head.samples <= 0)
        {
            log ("Offline, CFS download refused for itemKey " + head.key + ": " + juce::String (head.channels)
                 + " channels at " + juce::String (head.sampleRate) + " Hz, " + juce::String (head.samples) + " frames");
            sendActionMessage (downloadFailedText + head.key);
            return;
        }

        item.setProperty ("state", "download", nullptr);

        if (! cfs.startDownload (head.key, *head.targetFile, head.sampleRate, head.channels, bits, head.samples))
        {
            sendActionMessage (juce::String (downloadUnwritableText) + " " + head.key);
            return;
        }

        sendDownloadFile (head.key, START_DL);
        log ("Offline, CFS starting download for " + head.name);
        return;
    }
}

void CFSDir::sendDownloadFile (const juce::String& itemKey, int value)
{
    log ("Offline, CFS Send Download File for item " + itemKey);

    send (makeMessage<CFS_DOWNLOAD_FILE> ([&] (msg_cfs_download_file& m)
    {
        m.set_cmd ((download_cmd) value);
        m.set_item_key (itemKey.toStdString());
    }));
}

void CFSDir::updateDownloadProgress (const msg_cfs_download_audio& message)
{
    if (downloadProgressCounter.fetch_add (1) % progressEvery != 0)
        return;

    const auto key = fromUtf8 (message.item_key());

    // Packets of a download that has ended leave its Item as the end left it.
    if (key != cfs.getActiveDownloadKey())
        return;

    const auto position = (float) message.position();
    const auto total = (float) message.total_samples();

    if (! (total > 0.0f))
        return;

    onMessageThread ([key, fraction = (double) (position / total)] (CFSDir& directory)
    {
        directory.findItemByKey (key).setProperty ("percentage", fraction, nullptr);
    });
}

void CFSDir::downloadComplete()
{
    log ("Offline, CFS Download Complete");

    juce::String key;

    {
        const juce::ScopedLock sl (cfs.queues.lock);

        if (! cfs.queues.download.empty())
        {
            key = cfs.queues.download.front().key;
            cfs.queues.download.pop_front();
        }
    }

    if (auto item = findItemByKey (key); key.isNotEmpty() && item.isValid())
    {
        item.setProperty ("state", juce::String(), nullptr);
        item.setProperty ("percentage", 0.0, nullptr);
    }

    log ("Offline, rebuild download complete");
    remarkQueuedItems();
    startDownload (false);
}

void CFSDir::cancelDownload (const juce::String& itemKey)
{
    const auto item = findItemByKey (itemKey);
    const bool started = item["state"].toString() == "download";

    if (item.isValid())
        log ("Offline, Cancel CFS download file " + item["name"].toString());

    bool found = false, headRemoved = false;

    {
        const juce::ScopedLock sl (cfs.queues.lock);
        auto& q = cfs.queues.download;

        for (size_t i = 0; i < q.size();)
        {
            log ("Offline, CFS selected item key " + itemKey + " queue key " + q[i].key);

            if (q[i].key != itemKey)
            {
                ++i;
                continue;
            }

            log ("Offline, CFS found download file to REMOVE - key " + itemKey);
            found = true;
            headRemoved = headRemoved || i == 0;
            q.erase (q.begin() + (std::ptrdiff_t) i);
        }
    }

    if (! found)
        return;

    // Only the download's own temporary file goes; the target stays as it was.
    const bool wasActive = headRemoved && (started || cfs.getActiveDownloadKey() == itemKey);

    if (wasActive)
    {
        sendDownloadFile (itemKey, CANCEL_DL);

        if (cfs.getActiveDownloadKey() == itemKey)
            cfs.stopDownload();
    }

    if (auto current = findItemByKey (itemKey); current.isValid())
        current.setProperty ("state", juce::String(), nullptr);

    if (headRemoved)
    {
        if (wasActive)
            juce::Thread::sleep (restartPauseMs);

        startDownload (false);
    }
}

void CFSDir::downloadFailed (const juce::String& itemKey, const char* userText)
{
    log ("Offline, CFS download failed for itemKey " + itemKey);
    cancelDownload (itemKey);
    sendActionMessage (userText);
}
