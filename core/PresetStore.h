#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

// The two presets files, parsed: the factory copy (installed for all users, never written)
// and the user's copy (rewritten whole by saveUser after every change). Chain presets are
// kept per studio server under "Server"/"RackPresets", device presets of all servers under
// "Equipment"; the element pointers name those of the server selected last.
//
// Sharing between threads: the panels and pages use the trees on the message thread while
// the Session thread may re-select the server on a granted link, which replaces both trees
// and every element pointer. Both sides hold the store's lock for as long as they use an
// element: `const auto hold = presets.lock();`. selectServer reads and parses the files
// before it takes the lock and only swaps the trees under it, so the message thread waits
// no longer than that swap. Whoever holds the lock waits for no other thread.
class PresetStore
{
public:
    static constexpr const char* makerServerName = "Quorvane";

    // Finds both files below the special folders and selects the maker's own server.
    PresetStore();

    // Reads the files anew for `serverName` (see the .cpp); an empty name re-reads only the
    // user's copy for the server already selected. [message thread or Session thread]
    void selectServer (const juce::String& serverName);

    // Writes the user tree whole to the user's presets file through a temporary sibling
    // renamed over it. False (and a log line) when the file could not be written; the file
    // is then as it was. [message thread]
    bool saveUser();

    // Hold while using any element of the store. Recursive.
    [[nodiscard]] juce::ScopedLock lock() const { return juce::ScopedLock (accessLock); }
    juce::CriticalSection& getLock() const noexcept { return accessLock; }

    // The elements of the selected server; never null once constructed. Use under lock().
    juce::XmlElement* getFactoryTop() const noexcept { return factoryTop.get(); }
    juce::XmlElement* getFactoryServer() const noexcept { return factoryServer; }
    juce::XmlElement* getFactoryRackPresets() const noexcept { return factoryRackPresets; }
    juce::XmlElement* getFactoryEquipment() const noexcept { return factoryEquipment; }
    juce::XmlElement* getUserTop() const noexcept { return userTop.get(); }
    juce::XmlElement* getUserServer() const noexcept { return userServer; }
    juce::XmlElement* getUserRackPresets() const noexcept { return userRackPresets; }
    juce::XmlElement* getUserEquipment() const noexcept { return userEquipment; }

    juce::String getServerName() const;
    juce::File getFactoryFile() const noexcept { return factoryFile; }
    juce::File getUserFile() const noexcept { return userFile; }

    // The name of the chain preset in use: the "name" of the given element, or empty for
    // none (or an element without a name).
    void setCurrentPresetName (const juce::XmlElement* preset);
    juce::String getCurrentPresetName() const;

    // True when a child of `level` already carries `name` (a new preset of that name is
    // refused with "A preset with that name already exists!").
    static bool isNameTaken (const juce::XmlElement& level, const juce::String& name);

    // Counts the replacements of the trees: every element pointer taken under an older count
    // belongs to a tree that is gone. [any thread]
    int getTreeGeneration() const noexcept { return treeGeneration.load(); }

private:
    struct Selection
    {
        std::unique_ptr<juce::XmlElement> top;
        juce::XmlElement* server = nullptr;
        juce::XmlElement* rackPresets = nullptr;
        juce::XmlElement* equipment = nullptr;
    };

    static Selection readSelection (const juce::File& file, const juce::String& serverName);

    juce::String serverName;
    juce::File factoryFile;
    std::unique_ptr<juce::XmlElement> factoryTop;
    juce::XmlElement* factoryServer = nullptr;
    juce::XmlElement* factoryRackPresets = nullptr;
    juce::XmlElement* factoryEquipment = nullptr;
    juce::File userFile;
    std::unique_ptr<juce::XmlElement> userTop;
    juce::XmlElement* userServer = nullptr;
    juce::XmlElement* userRackPresets = nullptr;
    juce::XmlElement* userEquipment = nullptr;
    juce::String currentPresetName;
    std::atomic<int> treeGeneration { 0 };

    mutable juce::CriticalSection accessLock;
    juce::CriticalSection selectLock; // one selectServer at a time

    JUCE_DECLARE_NON_COPYABLE (PresetStore)
};
