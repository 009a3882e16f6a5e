#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include "filestore/CFS.h"

#include <memory>

// The file store's directory: the "Item" tree that mirrors the user's files on the studio
// server, and the owner of the CFS controller. Built empty; starts no thread, touches no file.
class CFSDir : public juce::ActionBroadcaster,
               public juce::ActionListener
{
public:
    static inline const juce::String rootKey { "1000" };

    CFSDir();
    ~CFSDir() override;

    CFS& getCFS() noexcept { return cfs; }

    // The "Item" tree. [message thread]
    juce::ValueTree getItemTree() const { return itemTree; }

    // Stores the sender for the file store's own messages, here and in the CFS, releasing the
    // previous one; an empty one while no link is made. [Session thread]
    void setSender (std::shared_ptr<Sender> newSender);
    std::shared_ptr<Sender> getSender() const;

    // Forgets everything of the server: the three state machines are told DISCONNECT and the
    // tree goes back to its empty directories. [Session thread]
    void connectionLost();

    //==============================================================================
    // The server's directory messages. [Session thread]

    // Keeps the directory text and broadcasts "refresh directory".
    void handleDisplayInfo (const ClientAudio::msg_cfs_display_info& message);
    juce::String getDirectoryText() const;

    // Peaks for the waveform at the head of the peak request queue (no request is made yet).
    void handleCurrPeakInfo (const ClientAudio::msg_cfs_curr_peak_info& message);

    // Progress of the download and of the offline process under way (none is made yet).
    void updateDownloadProgress (const ClientAudio::msg_cfs_download_audio& message);
    void handleProcessComplete (const ClientAudio::msg_cfs_process_complete& message);

    // Empties the queue of pending peak requests.
    void clearWaveformQueue();

    // The "Item" tree as XML text with "\r\n" line ends, without the peak properties. Waits for
    // the message thread's lock; empty when the calling thread is asked to stop meanwhile.
    // [any thread]
    juce::String getDirectoryXml() const;

    void actionListenerCallback (const juce::String& message) override;

private:
    void resetTree();

    juce::CriticalSection lock;
    CFS cfs;
    juce::ValueTree itemTree;
    std::shared_ptr<Sender> sender;   // under lock
    juce::String directoryText;       // under lock

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CFSDir)
};
