#include "filestore/CFSDir.h"

#include "core/Constants.h"
#include "core/Sender.h"

using namespace ClientAudio;

namespace
{
void log (const juce::String& text)
{
    juce::Logger::writeToLog (" " + text);
}

juce::ValueTree makeItem (const juce::String& key, const juce::String& name, const juce::String& type,
                          const juce::String& parentKey)
{
    juce::ValueTree item ("Item");
    item.setProperty ("key", key, nullptr);
    item.setProperty ("name", name, nullptr);
    item.setProperty ("type", type, nullptr);
    item.setProperty ("parent_key", parentKey, nullptr);
    return item;
}

void removePeaks (juce::ValueTree item)
{
    for (auto* peak : { "left_min", "left_max", "right_min", "right_max" })
        item.removeProperty (peak, nullptr);

    for (auto child : item)
        removePeaks (child);
}
} // namespace

CFSDir::CFSDir()
{
    resetTree();
    addActionListener (this);
    cfs.addActionListener (this);
}

CFSDir::~CFSDir()
{
    cfs.removeActionListener (this);
    removeActionListener (this);
}

void CFSDir::setSender (std::shared_ptr<Sender> newSender)
{
    cfs.setSender (newSender);

    std::shared_ptr<Sender> previous;

    {
        const juce::ScopedLock sl (lock);
        previous = std::exchange (sender, std::move (newSender));
    }
}

std::shared_ptr<Sender> CFSDir::getSender() const
{
    const juce::ScopedLock sl (lock);
    return sender;
}

void CFSDir::connectionLost()
{
    const juce::ScopedLock sl (lock);

    cfs.handleUploadFileEvent (msg_cfs_add_audio_from_file::DISCONNECT, 0);
    cfs.handleOfflineProcessEvent (offline_process_event::DISCONNECT);
    clearWaveformQueue();
    cfs.handleUploadPlaybackEvent (msg_cfs_add_audio_from_playback::DISCONNECT);

    directoryText = {};
    resetTree();
}

void CFSDir::handleDisplayInfo (const msg_cfs_display_info& message)
{
    log ("CFS, Received Directory Update");

    {
        const juce::ScopedLock sl (lock);
        directoryText = juce::String::fromUTF8 (message.directory().data(), (int) message.directory().size());
    }

    sendActionMessage ("refresh directory");
}

juce::String CFSDir::getDirectoryText() const
{
    const juce::ScopedLock sl (lock);
    return directoryText;
}

void CFSDir::handleCurrPeakInfo (const msg_cfs_curr_peak_info&)
{
    // No peak request is ever made yet, so there is no waveform for these peaks.
}

void CFSDir::updateDownloadProgress (const msg_cfs_download_audio&)
{
    // No download is under way yet.
}

void CFSDir::handleProcessComplete (const msg_cfs_process_complete&)
{
    // No offline process is under way yet.
}

void CFSDir::clearWaveformQueue()
{
    // The queue of peak requests is empty: none is ever made yet.
}

juce::String CFSDir::getDirectoryXml() const
{
    // The tree belongs to the message thread.
    const juce::MessageManagerLock mml (juce::Thread::getCurrentThread());

    if (! mml.lockWasGained())
        return {};

    auto copy = itemTree.createCopy();
    removePeaks (copy);

    if (auto xml = copy.createXml())
        return xml->toString();   // lines end in "\r\n"

    return {};
}

void CFSDir::actionListenerCallback (const juce::String&) {}

void CFSDir::resetTree()
{
    itemTree = makeItem (rootKey, "root", "root", {});
    itemTree.appendChild (makeItem (sourceDirKey, "Source", "dir", rootKey), nullptr);
    itemTree.appendChild (makeItem (recorderDirKey, "Recorder", "dir", rootKey), nullptr);
}
