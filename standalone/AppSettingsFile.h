#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

// app.settings, the standalone program's own settings: the toolkit's properties-file XML (root
// "PROPERTIES", one "VALUE" per key with "name" and either "val" or, for a value that is itself
// XML, that XML as its only child), in the place the toolkit chooses for an application named
// "app" with the suffix ".settings". The all-users file of the same name is read as the fallback
// of every key the user's file lacks; only the user's file is ever written.
//
// Files are read through the program's safe XML reader and written to a temporary sibling that
// replaces the file only when complete. Every change marks the file; it is written 3000 ms later,
// or at once by saveIfNeeded(). [message thread]
class AppSettingsFile : public juce::PropertySet,
                        private juce::Timer
{
public:
    static constexpr int saveDelayMs = 3000;

    AppSettingsFile (const juce::File& userFile, const juce::File& commonFile);
    ~AppSettingsFile() override;

    // The toolkit's places for the user's and the all-users file.
    static juce::File defaultUserFile();
    static juce::File defaultCommonFile();

    const juce::File& getFile() const noexcept { return file; }
    bool needsToBeSaved() const noexcept { return needsWriting; }

    // Writes the file when a change is pending; true when nothing was pending or the write
    // succeeded.
    bool saveIfNeeded();
    bool save();

protected:
    void propertyChanged() override;

private:
    void timerCallback() override;
    static void load (const juce::File&, juce::StringPairArray& into);

    juce::File file;
    juce::PropertySet fallback;
    bool needsWriting = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppSettingsFile)
};
