/*
 * Answers the client's file-store messages out of maps kept in memory. The constructor registers
 * one handler per message type; each passes its message to the shared State, which changes its
 * maps under one mutex and sends replies once that mutex is free again. An upload or capture opens
 * with a start event, gathers decoded packets, and becomes a stored file when its closing event
 * arrives. Jobs handed to addJob run one at a time on the state's worker thread. The public
 * methods let a test read or change the same state from its own thread, under the same mutex.
 */
#include "tests/support/studio/FileStoreState.h"

#include <utility>

namespace tessivox::test
{
using namespace standin;

//==============================================================================
void FileStore::State::addJob (std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> guard (jobLock);
        jobs.push_back (std::move (job));
    }

    // Notified after jobLock is released, so the woken worker does not run straight into a held
    // mutex.
    jobWake.notify_all();
}

void FileStore::State::runJobs()
{
    std::unique_lock<std::mutex> guard (jobLock);

    for (;;)
    {
        // The predicate is checked before sleeping, so a job queued while the previous one ran is
        // found even though its notification reached nobody.
        jobWake.wait (guard, [this] { return quit || ! jobs.empty(); });

        // Tested before the queue: at shutdown the jobs still waiting are dropped, and the
        // destructor's join waits just for the one that is running.
        if (quit)
            return;

        // Moved out before pop_front, which destroys the queue's element.
        auto job = std::move (jobs.front());
        jobs.pop_front();
        // The job runs without jobLock, so addJob never waits for a long stream to end, and a job
        // may itself queue another. The lock is taken again afterwards because the wait needs it
        // held.
        guard.unlock();
        job();
        guard.lock();
    }
}

void FileStore::State::pause() const
{
    if (settings.packetDelayMs > 0)
        std::this_thread::sleep_for (std::chrono::milliseconds (settings.packetDelayMs));
}

// Takes the state lock itself. The mutex is not recursive, so calling this with the lock held
// would deadlock; the handlers close their locked scope first.
bool FileStore::State::isWithheld (Reply reply)
{
    std::lock_guard<std::mutex> guard (lock);
    return withheld.count (reply) > 0;
}

bool FileStore::State::faultDue (Fault kind)
{
    std::lock_guard<std::mutex> guard (lock);

    if (fault != kind)
        return false;

    // Counts events of the armed kind alone. With a count of 3 the first two calls return false
    // and the third returns true; a count of 1 or less fires on the first call.
    if (++faultCounter < faultCount)
        return false;

    // Disarmed as it fires, so one setFault gives one fault.
    fault = Fault::none;
    return true;
}

// Reads the file map without locking, so the caller must hold the state lock. Files are nested
// under the folder whose key equals their parentKey; a file with another parent key is left out
// here, though getFile still finds it.
std::string FileStore::State::directoryXml()
{
    juce::XmlElement root ("Item");
    root.setAttribute ("name", "player@example.com");
    root.setAttribute ("type", "root");
    root.setAttribute ("key", "1000");

    for (auto [name, key] : { std::pair { "Source", "1001" }, std::pair { "Recorder", "1002" } })
    {
        auto* directory = root.createNewChildElement ("Item");
        directory->setAttribute ("type", "directory");
        directory->setAttribute ("name", name);
        directory->setAttribute ("key", key);
        directory->setAttribute ("parent_key", "1000");

        for (const auto& [fileKey, file] : files)
        {
            if (file.parentKey != key)
                continue;

            auto* item = directory->createNewChildElement ("Item");
            item->setAttribute ("type", "file");
            item->setAttribute ("key", juce::String (fileKey));
            // Names may hold non-ASCII characters, which a juce::String built from a plain char
            // pointer does not accept.
            item->setAttribute ("name", juce::String::fromUTF8 (file.name.c_str()));
            item->setAttribute ("extension", juce::String (file.extension));
            item->setAttribute ("parent_key", juce::String (file.parentKey));
            item->setAttribute ("date", juce::String (file.date));
            item->setAttribute ("hash", file.hash);
            // Passed as text because setAttribute has number overloads for int and double, not for
            // 64-bit integers.
            item->setAttribute ("samples", juce::String (file.getLength()));
            item->setAttribute ("sample_rate", file.sampleRate);
            item->setAttribute ("channels", file.channels);
            item->setAttribute ("bps", file.bits);
            item->setAttribute ("sample_pos", juce::String (file.samplePos));
            item->setAttribute ("time", juce::String (file.time));
        }
    }

    return root.toString().toStdString();
}

void FileStore::State::sendDirectory()
{
    std::string text;

    {
        std::lock_guard<std::mutex> guard (lock);
        // The text is built under the lock, since directoryXml walks the file map, and sent after
        // the lock is gone.
        text = directoryOverride.empty() ? directoryXml() : directoryOverride;
    }

    send (makeMessage<CFS_DISPLAY_INFO> ([&] (msg_cfs_display_info& d) { d.set_directory (text); }));
}

std::string FileStore::State::newKey()
{
    // Incremented before use, so the first key made is "500001". The counter is unguarded here;
    // the caller holds the state lock.
    return std::to_string (++keyCounter + 500000);
}

// Decodes one packet into its channel's stream. Called with the state lock held, as it also
// updates the shared scratch buffer and the sample total.
void FileStore::State::receivePacket (Incoming& incoming, int channel, const std::string& data)
{
    if (channel < 0 || channel >= 8)
        return;

    // Decoders and audio grow together so that one index serves both. If the first packet is for
    // channel 2, channels 0, 1 and 2 are all created at the transfer's rate.
    while ((int) incoming.decoders.size() <= channel)
    {
        incoming.decoders.push_back (makeCodec (incoming.rate));
        incoming.audio.emplace_back();
    }

    incoming.decoders[(size_t) channel]->decoder->decode (reinterpret_cast<const uint8_t*> (data.data()),
                                                          (int) data.size(), decoded);
    // Counted before the keepAudio test, so the total is right even when the samples are thrown
    // away.
    samplesReceived += (std::int64_t) decoded.size();
    ++incoming.packets;

    if (settings.keepAudio)
    {
        auto& audio = incoming.audio[(size_t) channel];
        audio.insert (audio.end(), decoded.begin(), decoded.end());
    }
}

void FileStore::State::onAddFromFile (const msg_cfs_add_audio_from_file& m)
{
    using E = msg_cfs_add_audio_from_file;

    const auto event = m.event();

    if (event == E::START_UL)
    {
        bool lateCancel = false;

        {
            std::lock_guard<std::mutex> guard (lock);
            // A fresh Incoming drops the audio and decoders of an unfinished upload; old decoder
            // state must not leak into the new streams.
            upload = {};
            upload.active = true;
            upload.rate = m.upload_rate();
            // Reads and clears the flag in one step under the lock, so the late CANCEL precedes
            // one START_UL and no more.
            lateCancel = std::exchange (lateCancelDue, false);
        }

        // Sent before this START_UL was read: it is of the upload before.
        if (lateCancel)
            send (makeMessage<CFS_ADD_AUDIO_FROM_FILE> ([] (auto& r) { r.set_event (E::CANCEL); }));

        if (! isWithheld (Reply::readyToReceive))
            send (makeMessage<CFS_ADD_AUDIO_FROM_FILE> ([] (auto& r) { r.set_event (E::READY_TO_RECV); }));
    }
    else if (event == E::ADD_FILE)
    {
        StoredFile file;
        file.key = m.item_key();
        file.parentKey = m.parent_dir();
        const auto fileName = juce::String::fromUTF8 (m.filename().c_str());
        // The stored name loses its last four characters, so "take.wav" becomes "take"; a name
        // shorter than four is kept whole.
        file.name = (fileName.length() < 4 ? fileName : fileName.dropLastCharacters (4)).toStdString();
        // Lower case and without the dot: "take.WAV" gives "wav". The unchecked factory is used
        // because a bare file name is not the absolute path that juce::File's constructor expects.
        file.extension = juce::File::createFileWithoutCheckingPath (fileName).getFileExtension()
                             .toLowerCase().removeCharacters (".").toStdString();
        file.date = m.date();
        file.hash = m.hash();
        file.sampleRate = m.sample_rate();
        file.channels = m.channels();

        {
            std::lock_guard<std::mutex> guard (lock);
            file.audio = upload.audio;
            upload = {};

            // Cuts the decoded audio to the announced length: 1080 samples with a total of 1000
            // lose the last 80, while 900 would gain 100 zeros. With keepAudio off the channels
            // are empty, and resizing them would allocate a whole file of silence.
            if (settings.keepAudio)
                for (auto& channel : file.audio)
                    channel.resize ((size_t) std::max<std::int64_t> (0, m.total_samples()), 0.0f);

            // A channel of zero or more loads the file at once, without a CFS_LOAD_START; a
            // negative one loads nothing.
            if (m.assigned_channel() >= 0)
                channelLoads[m.assigned_channel()] = file.key;

            files[file.key] = file;
        }

        // The file is already in the map when the replies go out, so a client reacting to them
        // finds it. The order is ADD_FILE, SAVED_TO_DISK, directory.
        send (makeMessage<CFS_ADD_AUDIO_FROM_FILE> ([] (auto& r) { r.set_event (E::ADD_FILE); }));

        if (! isWithheld (Reply::savedToDisk))
            send (makeMessage<CFS_ADD_AUDIO_FROM_FILE> ([] (auto& r) { r.set_event (E::SAVED_TO_DISK); }));

        if (! isWithheld (Reply::directoryAfterUpload))
            sendDirectory();
    }
    else if (event == E::CANCEL)
    {
        std::lock_guard<std::mutex> guard (lock);

        // This fault ignores the count: it needs an active upload with at least one decoded
        // packet. The CANCEL is not sent now but remembered for the next START_UL.
        if (fault == Fault::lateCancel && upload.active && upload.packets > 0)
        {
            fault = Fault::none;
            lateCancelDue = true;
        }

        upload = {};
    }
}

void FileStore::State::onAddFromPlayback (const msg_cfs_add_audio_from_playback& m)
{
    using E = msg_cfs_add_audio_from_playback;

    // An event without a branch here changes nothing, so a capture goes on taking packets until
    // CAPTURE or CANCEL.
    const auto event = m.event();

    if (event == E::START_PB)
    {
        std::lock_guard<std::mutex> guard (lock);
        capture = {};
        capture.active = true;
        capture.rate = m.sample_rate();
    }
    else if (event == E::CAPTURE)
    {
        StoredFile file;
        file.key = m.item_key();
        file.parentKey = m.parent_dir();
        // Captures are named after their key: key "77" gives "DAW-77".
        file.name = "DAW-" + file.key;
        file.sampleRate = m.sample_rate();
        file.channels = m.channels();
        file.samplePos = m.start_position();

        {
            std::lock_guard<std::mutex> guard (lock);
            file.audio = capture.audio;
            // Kept apart from the stored file, so it survives a delete, and a later cancelled
            // capture does not clear it.
            lastCapture = capture.audio;
            capture = {};
            files[file.key] = file;
        }

        send (makeMessage<CFS_ADD_AUDIO_FROM_PLAYBACK> ([] (auto& r) { r.set_event (E::CAPTURE); }));

        if (! isWithheld (Reply::captureWritten))
            send (makeMessage<CFS_ADD_AUDIO_FROM_PLAYBACK> ([] (auto& r) { r.set_event (E::WRITTEN); }));

        sendDirectory();
    }
    else if (event == E::CANCEL)
    {
        std::lock_guard<std::mutex> guard (lock);
        capture = {};
    }
}

void FileStore::State::onUploadAudio (const msg_cfs_upload_audio& m)
{
    // The fault is picked under the lock and carried out after it, because closing the link and
    // sending are done without holding the state.
    Fault due = Fault::none;

    {
        std::lock_guard<std::mutex> guard (lock);

        // Counts the packets of this kind of transfer for its faults.
        const auto count = [&] (Fault close, Fault cancel)
        {
            // Packets count towards a fault of their own transfer kind alone: closeMidCapture with
            // a count of 2 ignores upload packets and fires on the second capture packet.
            if ((fault == close || fault == cancel) && ++faultCounter >= faultCount)
                due = fault;
        };

        // A capture takes precedence when both transfers are active. With neither active the
        // packet is dropped and not counted, as happens to packets still arriving after a cancel.
        if (capture.active)
        {
            receivePacket (capture, m.channel(), m.data());
            count (Fault::closeMidCapture, Fault::cancelMidCapture);
        }
        else if (upload.active)
        {
            receivePacket (upload, m.channel(), m.data());
            count (Fault::closeMidUpload, Fault::cancelMidUpload);
        }

        if (due != Fault::none)
            fault = Fault::none;

        // The server drops what it received of a transfer it cancels.
        if (due == Fault::cancelMidUpload)
            upload = {};
        else if (due == Fault::cancelMidCapture)
            capture = {};
    }

    if (due == Fault::closeMidUpload || due == Fault::closeMidCapture)
        studio.closeClient();
    else if (due == Fault::cancelMidUpload)
        send (makeMessage<CFS_ADD_AUDIO_FROM_FILE> ([] (auto& r) { r.set_event (msg_cfs_add_audio_from_file::CANCEL); }));
    else if (due == Fault::cancelMidCapture)
        send (makeMessage<CFS_ADD_AUDIO_FROM_PLAYBACK> ([] (auto& r) { r.set_event (msg_cfs_add_audio_from_playback::CANCEL); }));
}

void FileStore::State::onLoadStart (const msg_cfs_load_start& m)
{
    {
        std::lock_guard<std::mutex> guard (lock);

        // An empty or unknown key, or another command, leaves the channel's load as it was. The
        // completion below is sent in those cases too, carrying the requested key.
        if (m.cmd() == msg_cfs_load_start::LOAD && ! m.item_key_to_load().empty()
            && files.count (m.item_key_to_load()) > 0)
            channelLoads[m.channel()] = m.item_key_to_load();
    }

    if (isWithheld (Reply::loadComplete))
        return;

    const auto key = m.item_key_to_load();
    send (makeMessage<CFS_DISK_LOAD_COMPLETE> ([&] (msg_cfs_disk_load_complete& r) { r.set_item_key (key); }));
}

//==============================================================================
FileStore::FileStore (StudioStandin& s) : FileStore (s, Settings()) {}

// Creating the state also starts its worker thread, before the first handler is registered.
FileStore::FileStore (StudioStandin& s, Settings settings)
    : state (std::make_shared<State> (s, settings)), studio (s)
{
    // Each handler holds the state: a handler the stand-in is running while this object goes
    // keeps what it uses alive.
    auto st = state;
    using Connection = StudioStandin::Connection;

    studio.setHandler (CFS_OPEN, [st] (Connection&, const msg_base&) { st->sendDirectory(); });
    studio.setHandler (CFS_ADD_AUDIO_FROM_FILE, [st] (Connection&, const msg_base& m)
                       { st->onAddFromFile (payloadOf<CFS_ADD_AUDIO_FROM_FILE> (m)); });
    studio.setHandler (CFS_ADD_AUDIO_FROM_PLAYBACK, [st] (Connection&, const msg_base& m)
                       { st->onAddFromPlayback (payloadOf<CFS_ADD_AUDIO_FROM_PLAYBACK> (m)); });
    studio.setHandler (CFS_UPLOAD_AUDIO, [st] (Connection&, const msg_base& m)
                       { st->onUploadAudio (payloadOf<CFS_UPLOAD_AUDIO> (m)); });
    studio.setHandler (CFS_LOAD_START, [st] (Connection&, const msg_base& m)
                       { st->onLoadStart (payloadOf<CFS_LOAD_START> (m)); });
    studio.setHandler (CFS_CLEAR_CTS, [st] (Connection&, const msg_base& m)
                       {
                           std::lock_guard<std::mutex> guard (st->lock);
                           st->channelLoads.erase (payloadOf<CFS_CLEAR_CTS> (m).channel());
                       });
    studio.setHandler (CFS_PLACEHOLDER_FILE, [st] (Connection&, const msg_base& m)
                       {
                           const auto& p = payloadOf<CFS_PLACEHOLDER_FILE> (m);
                           std::lock_guard<std::mutex> guard (st->lock);
                           st->placeholder = { p.filename(), p.item_key(), p.channels(), p.sample_rate(), p.format(), p.bits() };
                           // The placeholder above holds just the latest announcement; this list
                           // keeps the names of all of them in order of arrival.
                           st->placeholderNames.push_back (p.filename());
                       });
    studio.setHandler (OFFLINE, [st] (Connection&, const msg_base& m) { st->onOffline (payloadOf<OFFLINE> (m)); });
    studio.setHandler (CFS_DOWNLOAD_FILE, [st] (Connection&, const msg_base& m)
                       { st->onDownloadFile (payloadOf<CFS_DOWNLOAD_FILE> (m)); });
    studio.setHandler (CFS_REQUEST_PEAK_INFO, [st] (Connection&, const msg_base& m)
                       { st->onRequestPeaks (payloadOf<CFS_REQUEST_PEAK_INFO> (m)); });
    studio.setHandler (CFS_DELETE_ENTITY, [st] (Connection&, const msg_base& m)
                       {
                           {
                               // The inner scope ends before sendDirectory, which takes the same
                               // lock and would otherwise deadlock. Erasing an unknown key does
                               // nothing, but the directory is still sent.
                               std::lock_guard<std::mutex> guard (st->lock);
                               st->files.erase (payloadOf<CFS_DELETE_ENTITY> (m).entity_key_to_delete());
                           }
                           st->sendDirectory();
                       });
    studio.setHandler (CFS_RENAME_ENTITY, [st] (Connection&, const msg_base& m)
                       {
                           const auto& r = payloadOf<CFS_RENAME_ENTITY> (m);
                           {
                               std::lock_guard<std::mutex> guard (st->lock);

                               // Changes the name alone; key, extension and parent stay. An
                               // unknown key is ignored.
                               if (auto found = st->files.find (r.entity_key_to_rename()); found != st->files.end())
                                   found->second.name = r.new_entity_name();
                           }
                           st->sendDirectory();
                       });
}

FileStore::~FileStore()
{
    // Must list the same types as the constructor: a handler left in place would keep the state,
    // and with it the worker thread, alive and answering after the store is gone.
    for (auto type : { CFS_OPEN, CFS_ADD_AUDIO_FROM_FILE, CFS_ADD_AUDIO_FROM_PLAYBACK, CFS_UPLOAD_AUDIO, CFS_LOAD_START,
                       CFS_CLEAR_CTS, CFS_PLACEHOLDER_FILE, OFFLINE, CFS_DOWNLOAD_FILE, CFS_REQUEST_PEAK_INFO,
                       CFS_DELETE_ENTITY, CFS_RENAME_ENTITY })
        studio.setHandler (type, {});
}

// Sends no directory; a connected client learns of the file from the next one, for which a test
// can call sendDirectory.
std::string FileStore::addFile (StoredFile file)
{
    std::lock_guard<std::mutex> guard (state->lock);

    if (file.key.empty())
        file.key = state->newKey();

    // Rounds each sample to a multiple of 1/8388608, the step of 24-bit audio, so that lossless
    // 24-bit coding can return exactly the stored values. For example 0.1 scales to about
    // 838860.8, rounds to 838861 and is stored as about 0.10000002.
    for (auto& channel : file.audio)
        for (auto& v : channel)
            v = (float) (std::round ((double) v * 8388608.0) / 8388608.0);

    // A file already stored under this key is replaced.
    state->files[file.key] = file;
    return file.key;
}

// Returns a copy made under the lock, so the caller can keep reading it while handlers change or
// delete the original.
std::optional<FileStore::StoredFile> FileStore::getFile (const std::string& key) const
{
    std::lock_guard<std::mutex> guard (state->lock);

    if (auto found = state->files.find (key); found != state->files.end())
        return found->second;

    return {};
}

std::vector<FileStore::StoredFile> FileStore::getFiles (const std::string& parentKey) const
{
    std::lock_guard<std::mutex> guard (state->lock);
    std::vector<StoredFile> result;

    // The map is ordered by key as text, not as a number: "1000" comes before "999".
    for (const auto& [key, file] : state->files)
        if (file.parentKey == parentKey)
            result.push_back (file);

    return result;
}

std::optional<FileStore::StoredFile> FileStore::findByName (const std::string& name) const
{
    std::lock_guard<std::mutex> guard (state->lock);

    // Names need not be unique; the first match in key order wins.
    for (const auto& [key, file] : state->files)
        if (file.name == name)
            return file;

    return {};
}

void FileStore::sendDirectory() { state->sendDirectory(); }

void FileStore::setDirectoryOverride (std::string text)
{
    // Sends nothing by itself; the text is used from the next directory on, until an empty one is
    // set.
    std::lock_guard<std::mutex> guard (state->lock);
    state->directoryOverride = std::move (text);
}

std::string FileStore::makeDirectoryXml() const
{
    // Gives the real directory even while an override is set.
    std::lock_guard<std::mutex> guard (state->lock);
    return state->directoryXml();
}

void FileStore::setFault (Fault fault, int count)
{
    // Replaces a fault still waiting and restarts the count, so events before this call do not
    // bring the new fault closer. A late CANCEL already noted for the next START_UL stays due.
    std::lock_guard<std::mutex> guard (state->lock);
    state->fault = fault;
    state->faultCount = count;
    state->faultCounter = 0;
}

void FileStore::withhold (Reply reply, bool withheld)
{
    std::lock_guard<std::mutex> guard (state->lock);

    if (withheld)
        state->withheld.insert (reply);
    else
        state->withheld.erase (reply);
}

int FileStore::getProcessesStarted() const
{
    std::lock_guard<std::mutex> guard (state->lock);
    return state->processesStarted;
}

std::string FileStore::getChannelLoad (int channel) const
{
    std::lock_guard<std::mutex> guard (state->lock);
    const auto found = state->channelLoads.find (channel);
    // An empty string means nothing is loaded in that channel.
    return found != state->channelLoads.end() ? found->second : std::string();
}

std::vector<std::string> FileStore::getPlaceholderNames() const
{
    std::lock_guard<std::mutex> guard (state->lock);
    return state->placeholderNames;
}

std::int64_t FileStore::getSamplesReceived() const
{
    std::lock_guard<std::mutex> guard (state->lock);
    // Sums over channels: a stereo transfer of 540 samples per channel adds 1080. Samples later
    // cut from a stored file remain counted.
    return state->samplesReceived;
}

std::vector<std::vector<float>> FileStore::getLastCapture() const
{
    std::lock_guard<std::mutex> guard (state->lock);
    return state->lastCapture;
}
} // namespace tessivox::test
