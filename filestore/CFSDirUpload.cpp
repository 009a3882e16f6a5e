// The upload queue: local files become Items of "Source" and go to the server one at a time
// through the controller's upload-from-file machine. A file the server already holds (same name,
// path and modification time) is only assigned to its channel.
//
// A queue head that can no longer go (its Item was removed, its file vanished, stopped reading or
// is no longer what was queued, or was cut while it was sent) is dropped with a log line and a
// visible failure, and the next one starts: nothing stalls the queue.

#include "filestore/CFSDir.h"

#include "Common/Envelope.h"
#include "core/Constants.h"
#include "core/LogLine.h"
#include "filestore/LocalAudioFile.h"

using namespace ClientAudio;
using namespace filestore;

namespace
{
using tessivox::log;

// A file's name without its last four characters: "Bass.wav" gives "Bass".
juce::String itemNameOf (const juce::String& fileName)
{
    return fileName.length() < 4 ? fileName : fileName.dropLastCharacters (4);
}

// The file's modification time as text, minute resolution ("7 Mar 2024 3:05pm").
juce::String modificationTextOf (const juce::File& file)
{
    return file.getLastModificationTime().toString (true, true, false, false);
}
} // namespace

//==============================================================================
juce::String CFSDir::addFiles (const juce::String& path, int channel, bool load)
{
    if (! juce::File::isAbsolutePath (path))
        return {};

    auto file = std::make_shared<juce::File> (path);
    const auto fileName = file->getFileName();
    const auto itemName = itemNameOf (fileName);

    removeFileForChannel (channel);

    if (auto existing = findItem ("name", itemName); existing.isValid())
    {
        const auto key = existing["key"].toString();
        const bool sameHash = (int) existing["hash"] == file->getFullPathName().hashCode();
        const bool sameDate = existing["date"].toString() == modificationTextOf (*file);

        if (sameHash && sameDate)
        {
            existing.setProperty ("right", (int) existing["channels"] == 1 ? -1 : channel + 1, nullptr);
            existing.setProperty ("left", channel, nullptr);

            if (! load)
            {
                loadWaveform (key);
                log ("Offline, CFS file " + fileName + " itemKey " + key + " already on CFS - load == false ");
                return {};
            }

            log ("Offline, CFS file " + fileName + " itemKey " + key + " on CFS - add to load queue ");
            existing.setProperty ("state", "load queued", nullptr);

            {
                const juce::ScopedLock sl (cfs.queues.lock);
                cfs.queues.load.push_back ({ key, channel });
            }

            loadNext (true);
            return {};
        }

        // The same local file, changed since its upload: the server's copy goes.
        if (sameHash)
            deleteFile (key);
    }

    return uploadFile (channel, load, std::move (file), sourceDirKey);
}

juce::String CFSDir::uploadFile (int channel, bool load, std::shared_ptr<juce::File> file, const juce::String& parentKey)
{
    // Nothing there, or a folder: nothing is said. Whatever else is no plain file is refused
    // below, with the user told.
    if (file == nullptr || file->getFullPathName().isEmpty() || ! existsAsSource (*file))
        return {};

    // A file whose header does not describe audio that can be sent goes no further than here.
    const auto reader = openAudioFile (*file).reader;

    if (reader == nullptr || reader->numChannels < 1 || reader->numChannels > 2 || ! (reader->sampleRate > 0.0))
    {
        sendActionMessage ("load failed - format");
        return {};
    }

    const auto fileName = file->getFileName();
    const int channels = (int) reader->numChannels;
    const auto length = reader->lengthInSamples;
    const int rate = (int) reader->sampleRate;

    log ("Offline, CFS upload file: " + fileName + " assignChan: " + juce::String (channel) + " chans: "
         + juce::String (channels) + " samples: " + juce::String (length) + " samplesRate: " + juce::String (rate));

    auto parent = findItemByKey (parentKey);
    const auto key = drawKey();
    const int right = channels == 1 ? -1 : channel + 1;
    const auto hash = file->getFullPathName().hashCode();

    juce::ValueTree item ("Item" + key);
    item.setProperty ("type", "file", nullptr);
    item.setProperty ("name", itemNameOf (fileName), nullptr);
    item.setProperty ("extension", file->getFileExtension().toLowerCase().removeCharacters ("."), nullptr);
    item.setProperty ("sample_pos", "0", nullptr);
    item.setProperty ("key", key, nullptr);
    item.setProperty ("channels", channels, nullptr);
    item.setProperty ("samples", length, nullptr);
    item.setProperty ("sample_rate", rate, nullptr);
    item.setProperty ("parent_key", parentKey, nullptr);
    item.setProperty ("hash", hash, nullptr);
    // With its path's hash, the date tells the same file added again before the server's directory
    // arrives with both.
    item.setProperty ("date", modificationTextOf (*file), nullptr);
    item.setProperty ("right", right, nullptr);
    item.setProperty ("left", channel, nullptr);
    item.setProperty ("percentage", 0.0, nullptr);
    item.setProperty ("state", "upload queued", nullptr);

    if (parent.isValid())
        parent.appendChild (item, nullptr);

    UploadEntry entry;
    entry.file = std::move (file);
    entry.fileName = fileName;
    entry.date = item["date"].toString();
    entry.samples = length;
    entry.parentKey = parentKey;
    entry.key = key;
    entry.channels = channels;
    entry.sampleRate = rate;
    entry.hash = hash;
    entry.loadChannel = load ? channel : -1;

    {
        const juce::ScopedLock sl (cfs.queues.lock);
        cfs.queues.upload.push_back (entry);
    }

    log ("Offline, CFS addFile queueing file starting file load for " + fileName);
    checkUploadQueue (true);
    return key;
}

void CFSDir::checkUploadQueue (bool justAdded)
{
    for (;;)
    {
        const auto state = cfs.getFileUploadState();

        if (state == CFS::FileUploadState::UPLOADING || state == CFS::FileUploadState::CAPTURING
            || state == CFS::FileUploadState::WRITING)
        {
            log ("Offline, CFS upload check called with upload already active - exiting");
            return;
        }

        size_t size = 0;
        UploadEntry head;

        {
            const juce::ScopedLock sl (cfs.queues.lock);
            size = cfs.queues.upload.size();

            if (size > 0)
                head = cfs.queues.upload.front();
        }

        if (size == 0)
        {
            log ("Offline, CFS upload queue empty");
            setUploadActive (false);

            if (! justAdded)
            {
                bool idle = false;

                {
                    const juce::ScopedLock sl (cfs.queues.lock);
                    idle = cfs.queues.load.empty() && cfs.queues.upload.empty();
                }

                if (idle)
                    setLoaded (true);
            }

            return;
        }

        if (justAdded && size != 1)
            return;

        auto item = findItemByKey (head.key);
        const char* failure = nullptr;

        if (head.cancelledByServer)
        {
            // The server ended this upload: it is not sent again (the user may add the file again).
            log ("Offline, CFS upload cancelled by the server, file " + head.fileName + " itemKey " + head.key);
            failure = "load failed - server";
        }
        else if (head.file == nullptr || ! existsAsSource (*head.file) || ! item.isValid())
        {
            failure = "load failed - missing";
        }
        else
        {
            log ("Offline, CFS start queued file " + head.fileName + " itemkey " + head.key);
            item.setProperty ("state", "upload", nullptr);

            const auto started = cfs.beginFileUpload (head);

            if (started == CFS::UploadStart::started)
            {
                setLoaded (false);
                setUploadActive (true);
                return;
            }

            failure = started == CFS::UploadStart::changed ? loadFailedChangedText : "load failed - format";
        }

        // The head cannot go: it leaves the queue, the user hears of it, and the next one starts.
        if (! head.cancelledByServer)
            log ("Offline, CFS upload dropped, file " + head.fileName + " itemKey " + head.key);

        {
            const juce::ScopedLock sl (cfs.queues.lock);
            auto& q = cfs.queues.upload;

            if (! q.empty() && q.front().key == head.key)
                q.pop_front();
        }

        if (item.isValid())
            item.getParent().removeChild (item, nullptr);

        sendActionMessage (failure);
        justAdded = false;
    }
}

bool CFSDir::cancelUpload (const juce::String& itemKey)
{
    auto item = findItemByKey (itemKey);

    if (! item.isValid())
        return false;

    // The entries go, and the head's upload is cancelled, under the machine's lock.
    const auto removed = cfs.removeQueuedUpload (itemKey);

    for (int i = 0; i < removed.entries; ++i)
    {
        log ("Offline, CFS Cancel upload from File " + item["name"].toString() + "itemKey: " + itemKey);

        if (i == 0 && removed.head)
            log ("Offline, CFS removing active process");
    }

    // The tree is changed after that: its listeners may call back.
    if (removed.entries > 0)
        item.getParent().removeChild (item, nullptr);

    return removed.entries > 0;
}

void CFSDir::uploadFailed()
{
    juce::String key;
    bool missing = false, changed = false;

    {
        const juce::ScopedLock sl (cfs.queues.lock);

        if (! cfs.queues.upload.empty())
        {
            const auto& head = cfs.queues.upload.front();
            key = head.key;
            missing = head.file == nullptr || ! existsAsSource (*head.file);
            changed = head.changed;
        }
    }

    log ("Offline, CFS upload failed for itemKey " + key);

    // Without an Item the head still has to go, and the machine is cancelled in any case.
    if (! cancelUpload (key) && ! cfs.removeQueuedUpload (key).head)
        cfs.handleUploadFileEvent (msg_cfs_add_audio_from_file::CANCEL, 0);

    sendActionMessage (missing ? "load failed - missing" : changed ? loadFailedChangedText : "load failed - format");
    checkUploadQueue (false);
}

void CFSDir::updateUploadProgress()
{
    juce::String key;

    {
        const juce::ScopedLock sl (cfs.queues.lock);

        if (cfs.queues.upload.empty())
            return;

        key = cfs.queues.upload.front().key;
    }

    auto item = findItemByKey (key);

    if (! item.isValid() || item["state"].toString() != "upload")
        return;

    const auto progress = cfs.getUploadProgress();
    juce::uint64 p = 0;

    if (progress.hasChannel)
    {
        const auto divisor = progress.expected != 0 ? progress.expected : progress.pushed;

        if (divisor > 0)
            p = (juce::uint64) progress.encoded * 100 / (juce::uint64) divisor;
    }

    item.setProperty ("percentage", (double) (float) ((int) p / 100.0), nullptr);
}

void CFSDir::uploadComplete()
{
    log ("Offline, CFS upload complete");

    UploadEntry head;

    {
        const juce::ScopedLock sl (cfs.queues.lock);

        if (cfs.queues.upload.empty())
            return;

        head = cfs.queues.upload.front();
    }

    // Only an upload whose audio has all gone out is announced: after a cancel (the server's, or
    // the user's) the queue may already have moved on to a file that has not been sent.
    if (head.cancelledByServer || cfs.getFileUploadState() != CFS::FileUploadState::CAPTURING)
    {
        log ("Offline, CFS upload complete for no upload under way, itemKey " + head.key);
        return;
    }

    sendAddFile (head);

    auto item = findItemByKey (head.key);

    if (! item.isValid())
    {
        log ("Offline, CFS error key is " + head.key);
        return;
    }

    item.setProperty ("state", "upload calculating", nullptr);
    item.setProperty ("percentage", 0.99, nullptr);
    log ("Offline, CFS action listener load complete for file " + head.fileName);
}

void CFSDir::sendAddFile (const UploadEntry& entry)
{
    const auto extension = entry.fileName.length() < 4 ? entry.fileName : entry.fileName.getLastCharacters (3);

    send (makeMessage<CFS_ADD_AUDIO_FROM_FILE> ([&] (msg_cfs_add_audio_from_file& m)
    {
        m.set_event (msg_cfs_add_audio_from_file::ADD_FILE);
        m.set_parent_dir (entry.parentKey.toStdString());
        m.set_filename (entry.fileName.toStdString());
        m.set_date (entry.date.toStdString());
        m.set_total_samples (entry.samples);
        m.set_extention (extension.toStdString());
        m.set_sample_rate (entry.sampleRate);
        m.set_channels (entry.channels);
        m.set_item_key (entry.key.toStdString());
        m.set_hash ((int) entry.hash);
        m.set_assigned_channel (entry.loadChannel);
    }));
}

void CFSDir::uploadWriteComplete()
{
    juce::String key;

    {
        const juce::ScopedLock sl (cfs.queues.lock);

        if (! cfs.queues.upload.empty())
        {
            key = cfs.queues.upload.front().key;
            cfs.queues.upload.pop_front();
        }
    }

    if (key.isNotEmpty())
        findItemByKey (key).setProperty ("state", juce::String(), nullptr);

    checkUploadQueue (false);
    remarkQueuedItems();
    log ("Offline, CFS upload file write complete");
}

void CFSDir::setUploadActive (bool active)
{
    getSourceDir().setProperty ("upload_active", active ? "yes" : "no", nullptr);
}
