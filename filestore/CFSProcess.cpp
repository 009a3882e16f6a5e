// Offline processing: the machine that runs a stored file through the studio's chain, the
// server's messages of a running process, and the writing of the returned audio.
//
// A process is complete only when both of the server's reports have come, in either order: its
// 100 % progress (CFS_PROCESS_COMPLETE, through CFSDir) and OFFLINE PROCESS_COMPLETE. Only then
// is "cfs processing complete" announced, once, so the queue never moves on while audio of the
// running process is still on its way.

#include "filestore/CFS.h"

#include "core/LogLine.h"
#include "core/Sender.h"

using namespace ClientAudio;

namespace
{
using tessivox::log;

juce::String nameOf (const std::string& name)
{
    return juce::String (name);
}

using tessivox::fromUtf8;
} // namespace

//==============================================================================
void CFS::setProcessSettings (const ProcessSettings& settings)
{
    // These values are set outside writerLock; bitDepth and targetFile below need it because
    // openProcessOutputFile() reads them under that lock.
    processSampleRate = settings.sampleRate;
    channelFormat = settings.channelFormat;
    storeLocally = settings.targetFile != nullptr;
    // Format 0 forces mono whatever the channel count says. Otherwise the count is clamped, so 0
    // gives 1 and 6 gives 2; two is also the most that writeProcessedAudio() passes to the writer.
    processChannels = settings.channelFormat == 0 ? 1 : juce::jlimit (1, 2, settings.channels);

    const juce::ScopedLock wl (writerLock);
    bitDepth = settings.bitDepth;
    targetFile = settings.targetFile;
}

// The count falls back to 0 as soon as the writer is closed, so it describes a running output and
// not the last finished one.
juce::int64 CFS::getProcessFramesWritten() const
{
    const juce::ScopedLock wl (writerLock);
    return processWriter != nullptr ? processWriter->getFramesWritten() : 0;
}

// Records the 100 % report and returns true only if it completes the pair. In that case
// processAnnounced is already set, so the announcement is left to the caller and
// announceProcessComplete() stays silent.
bool CFS::noteProcessReportedComplete()
{
    const juce::ScopedLock machine (processMachineLock);
    const auto state = offlineProcessState.load();

    // A report with no process under way (late, repeated or invented) completes nothing.
    if (processAnnounced || (state != OfflineProcessState::PROCESSING && state != OfflineProcessState::PROCESSED))
        return false;

    processReported100 = true;

    if (! processCompleteReceived)
        return false;

    processAnnounced = true;
    return true;
}

// [under processMachineLock]
void CFS::announceProcessComplete()
{
    // Covers the order in which the 100 % report came first. When PROCESS_COMPLETE comes first,
    // this condition fails and noteProcessReportedComplete() completes the pair later.
    if (processReported100 && processCompleteReceived && ! processAnnounced)
    {
        processAnnounced = true;
        broadcast ("cfs processing complete");
    }
}

//==============================================================================
void CFS::handleOfflineProcessEvent (offline_process_event event)
{
    // Held for the whole transition, so events from different threads are handled one after
    // another and the state read here is still current in the switch.
    const juce::ScopedLock machine (processMachineLock);
    const auto state = offlineProcessState.load();

    log ("Offline, CFS Offline Process SM in state " + nameOf (offline_process_state_Name (state))
         + " received event: " + nameOf (offline_process_event_Name (event)));

    // Accepted in every state, which is why the transition function has no case for it.
    if (event == offline_process_event::DISCONNECT)
    {
        offlineProcessState = OfflineProcessState::DISCONNECTED;
        return;
    }

    offlineProcessTransition (state, event);

    log ("Offline, CFS Offilne Process SM new state " + nameOf (offline_process_state_Name (offlineProcessState.load())));
}

// [under processMachineLock]
void CFS::offlineProcessTransition (OfflineProcessState state, offline_process_event event)
{
    using E = offline_process_event;

    // Shared by the two states that can own return channels. Once the list is empty, audio still
    // arriving for the cancelled run is logged as stray and dropped. channelLock is released
    // before anything is broadcast or sent.
    const auto cancelToIdle = [this] (const char* stopText)
    {
        {
            const juce::ScopedLock sl (channelLock);
            returnChannels.clear();
        }

        offlineProcessState = OfflineProcessState::IDLE;
        broadcast (stopText);
        sendOfflineCmd (msg_offline::CANCEL, false);
    };

    // An event that a state does not list is ignored: the state stays and nothing is sent.
    // LOAD_START during PROCESSING, for example, has no effect.
    switch (state)
    {
        case OfflineProcessState::DISCONNECTED:
            if (event == E::CONNECT)
            {
                offlineProcessState = OfflineProcessState::IDLE;
                broadcast ("offline connected");
            }
            else if (event == E::CANCEL_EVENT)
            {
                // Without a connection there is nothing to cancel at the server, so only the local
                // listeners are told.
                broadcast ("processing stop");
            }
            return;

        case OfflineProcessState::IDLE:
            if (event == E::LOAD_START)
            {
                sendOfflineCmd (msg_offline::START_CAPTURING, true);
                offlineProcessState = OfflineProcessState::LOADING;
                broadcast ("load start");
            }
            return;

        case OfflineProcessState::LOADING:
            if (event == E::LOAD_STOP)
            {
                sendOfflineCmd (msg_offline::STOP_CAPTURING, true);
                offlineProcessState = OfflineProcessState::CAPTURED;
            }
            else if (event == E::CANCEL_EVENT)
            {
                log ("Offline, CFS cancel load from file");
                offlineProcessState = OfflineProcessState::IDLE;
                sendOfflineCmd (msg_offline::CANCEL, false);
                broadcast ("capture stop");
            }
            return;

        case OfflineProcessState::CAPTURED:
            // The state stays CAPTURED here, while the same event in PROCESSED leads back to
            // CAPTURED.
            if (event == E::DISK_LOAD_COMPLETE)
            {
                broadcast ("capture stop");
                log ("Offline, CFS CAPTURED - sent action messages");
            }
            else if (event == E::START_PROCESSING_EVENT)
            {
                // startProcessing() sets the new state itself.
                startProcessing();
            }
            else if (event == E::CANCEL_EVENT)
            {
                log ("Offline, CFS, cancel load from file");
                offlineProcessState = OfflineProcessState::IDLE;
                sendOfflineCmd (msg_offline::CANCEL, false);
                broadcast ("processing stop");
            }
            return;

        case OfflineProcessState::PROCESSING:
            if (event == E::PROCESS_COMPLETE_EVENT)
            {
                // The order matters: the flag is what announceProcessComplete() tests, and the
                // output is closed before the announcement, so a listener that reacts to it finds
                // the file already settled.
                processCompleteReceived = true;
                finishProcessOutput ("complete");
                offlineProcessState = OfflineProcessState::PROCESSED;
                broadcast ("processing stop");
                announceProcessComplete();
            }
            else if (event == E::CANCEL_EVENT)
            {
                log ("Offline, CFS, cancel processing");

                // After the server's 100 % report the result is whole: it is kept, not deleted.
                if (processReported100)
                    finishProcessOutput ("cancel after completion");
                else
                {
                    // Resetting the writer without calling complete() abandons the output. The
                    // lock keeps this from happening while handleOfflineAudio() is writing.
                    const juce::ScopedLock wl (writerLock);
                    processWriter.reset();
                }

                // Comes after the output has been kept or dropped, so the stop message is not sent
                // while the file is still open.
                cancelToIdle ("processing stop");
            }
            return;

        case OfflineProcessState::PROCESSED:
            if (event == E::DISK_LOAD_COMPLETE)
            {
                offlineProcessState = OfflineProcessState::CAPTURED;
                broadcast ("capture stop");
            }
            else if (event == E::START_PROCESSING_EVENT)
            {
                // The captured audio can be processed again from here without a new load.
                startProcessing();
            }
            else if (event == E::CANCEL_EVENT)
            {
                // No writer is handled here, because the output was already closed on the way into
                // PROCESSED.
                cancelToIdle ("processing stop");
            }
            return;

        default:
            log ("CFS, Invalid Process Event: " + juce::String ((int) state));
            return;
    }
}

// [under processMachineLock]
void CFS::startProcessing()
{
    // The flags of the previous run are cleared before the server is told to start; a leftover
    // flag would let a single report complete the new run.
    offlineProcessState = OfflineProcessState::PROCESSING;
    processReported100 = false;
    processCompleteReceived = false;
    processAnnounced = false;

    if (storeLocally.load())
    {
        // The channels come first, because the output file takes its channel count from the size
        // of returnChannels.
        createDownlinkChannels();
        openProcessOutputFile();
    }

    if (auto current = getSender())
        current->clearAudio();

    sendOfflineCmd (msg_offline::START_PROCESSING, false);
    broadcast ("processing start");
}

// Replaces any earlier writer with a new one for the current target. channelLock is released
// before writerLock is taken; where both are held, as in handleOfflineAudio(), channelLock is the
// outer one, and reversing that could deadlock.
void CFS::openProcessOutputFile()
{
    int channels = 0;

    {
        const juce::ScopedLock sl (channelLock);
        channels = (int) returnChannels.size();
    }

    const juce::ScopedLock wl (writerLock);
    processWriter.reset();
    // Stays -1 until the first audio that reaches writeProcessedAudio() brings the server's total.
    processExpectedTotal = -1;

    if (targetFile == nullptr)
        return;

    juce::String error;
    processWriter = ResultWavFile::create (*targetFile, processSampleRate.load(), channels, bitDepth, error);

    // The process itself goes on without a file; only the storing of its audio is lost.
    if (processWriter == nullptr)
    {
        log ("Offline, CFS process output cannot be written: " + error);
        broadcast ("CFS process file location unwritable");
    }
}

// Closes the process output: it replaces its target when it holds exactly the frames the server
// announced; otherwise it is deleted and the user told.
void CFS::finishProcessOutput (const char* why)
{
    const juce::ScopedLock wl (writerLock);

    // No writer means that nothing is stored locally or that the output has already failed and
    // been reported, so the user is not told a second time.
    if (processWriter == nullptr)
        return;

    juce::String error;

    if (processWriter->complete (processExpectedTotal, error))
        log ("Offline, CFS process output written (" + juce::String (why) + "): "
             + juce::String (processExpectedTotal) + " frames");
    else
    {
        log ("Offline, CFS process output failed (" + juce::String (why) + "): " + error);
        broadcast ("CFS process file write failed");
    }

    // Released after success and failure alike, so a second call for the same run does nothing.
    processWriter.reset();
}

//==============================================================================
void CFS::handleOffline (std::shared_ptr<const msg_base> message)
{
    // Other offline commands are ignored. The state machine then decides whether the report
    // counts, which it does only in PROCESSING.
    if (message != nullptr && message->offline().cmd() == msg_offline::PROCESS_COMPLETE)
    {
        handleOfflineProcessEvent (offline_process_event::PROCESS_COMPLETE_EVENT);
        log ("offline, process complete");
    }
}

// The event goes to the state machine first, so listeners receive the key after the state has been
// updated. The broadcast is sent even if the current state ignored the event.
void CFS::handleDiskLoadComplete (const msg_cfs_disk_load_complete& message)
{
    const auto key = fromUtf8 (message.item_key());

    log ("Offline, CFS Disk Load Complete file_key " + key);
    handleOfflineProcessEvent (offline_process_event::DISK_LOAD_COMPLETE);
    broadcast ("cfs disk load complete - process " + key);
}

void CFS::handleOfflineAudio (std::shared_ptr<const msg_base> message)
{
    if (message == nullptr)
        return;

    const auto& audio = message->offline_audio();
    // Held until the packet is written, so the channel list cannot be cleared by a cancel while
    // its buffers are in use.
    const juce::ScopedLock sl (channelLock);
    const int i = audio.channel();

    if (i < 0 || i >= (int) returnChannels.size())
    {
        logStray (Stray::offlineAudio, "Offline, CFS offline audio for channel " + juce::String (i) + " of "
                                           + juce::String ((int) returnChannels.size()));
        return;
    }

    auto& channel = *returnChannels[(size_t) i];
    channel.decodeAndAppend (audio.data());

    // Audio that waits for a channel that never comes must not grow without bound.
    if ((int) channel.pending.size() > maxPendingSamples)
    {
        const juce::ScopedLock wl (writerLock);

        // The limit can also be reached with no writer, since writeProcessedAudio() then returns
        // without taking samples. The buffers are emptied in that case too, but no failure is
        // reported.
        if (processWriter != nullptr)
        {
            log ("Offline, CFS process output failed: channel " + juce::String (i) + " runs ahead");
            processWriter.reset();
            broadcast ("CFS process file write failed");
        }

        // All channels are emptied, not just the one that ran ahead; otherwise leftovers of one
        // would be paired with later audio of another.
        for (auto& c : returnChannels)
            c->pending.clear();

        return;
    }

    writeProcessedAudio (audio.total_samples());
}

// [under channelLock]
void CFS::writeProcessedAudio (juce::int64 expectedTotal)
{
    const juce::ScopedLock wl (writerLock);

    if (processWriter == nullptr || returnChannels.empty())
        return;

    // Stored even when no whole frame is ready yet. The latest value is the one
    // finishProcessOutput() checks the file against.
    processExpectedTotal = expectedTotal;

    // Only frames present in every channel can be written: with 512 and 480 samples waiting, 480
    // go out and 32 stay in the first channel.
    auto b = (juce::int64) returnChannels.front()->pending.size();

    for (const auto& channel : returnChannels)
        b = std::min (b, (juce::int64) channel->pending.size());

    if (b == 0)
        return;

    const auto written = processWriter->getFramesWritten();

    // With a total of 48000, 47616 written and 512 ready, d is 384 and only those frames are
    // written. The other 128 stay pending until the next call finds d at 0 and clears them.
    if (written + b > expectedTotal)
    {
        const auto d = expectedTotal - written;
        log ("Offline, autodownload - last packet size is " + juce::String (b) + " autoD " + juce::String (written)
             + " samp index " + juce::String (d));

        // The file is already full. Surplus audio is dropped quietly here, whereas
        // handleDownloadAudio() treats it as a failure.
        if (d <= 0)
        {
            for (auto& channel : returnChannels)
                channel->pending.clear();

            return;
        }

        b = d;
    }

    // For mono the second pointer stays null.
    const float* channels[2] = {};

    for (size_t c = 0; c < returnChannels.size() && c < 2; ++c)
        channels[c] = returnChannels[c]->pending.data();

    // After a failed write the writer is gone, so later packets return early and
    // finishProcessOutput() does not report the failure again.
    if (! processWriter->write (channels, (int) b))
    {
        log ("offline, error writing wav file");
        processWriter.reset();
        broadcast ("CFS process file write failed");
        return;
    }

    // The same number of samples leaves each channel, which keeps the remaining ones aligned frame
    // by frame.
    for (auto& channel : returnChannels)
        channel->pending.erase (channel->pending.begin(), channel->pending.begin() + (std::ptrdiff_t) b);
}
