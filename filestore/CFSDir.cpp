#include "filestore/CFSDir.h"

#include "core/Constants.h"

namespace
{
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
} // namespace

void CFS::setHostFormat (double rate, int inputs, int outputs, juce::int64 playStart) noexcept
{
    hostRate = rate;
    numInputs = inputs;
    numOutputs = outputs;
    playStartSample = playStart;
}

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

void CFSDir::connectionLost()
{
    const juce::ScopedLock sl (lock);
    resetTree();
}

void CFSDir::actionListenerCallback (const juce::String&) {}

void CFSDir::resetTree()
{
    itemTree = makeItem (rootKey, "root", "root", {});
    itemTree.appendChild (makeItem (sourceDirKey, "Source", "dir", rootKey), nullptr);
    itemTree.appendChild (makeItem (recorderDirKey, "Recorder", "dir", rootKey), nullptr);
}
