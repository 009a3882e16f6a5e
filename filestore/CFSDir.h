#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include "filestore/CFS.h"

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

    // Forgets everything of the server: the tree goes back to its empty directories.
    void connectionLost();

    void actionListenerCallback (const juce::String& message) override;

private:
    void resetTree();

    juce::CriticalSection lock;
    CFS cfs;
    juce::ValueTree itemTree;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CFSDir)
};
