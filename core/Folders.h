#pragma once

#include <juce_core/juce_core.h>

// The special folders of the system that the product's files live below, and the paths of
// those files. A folder that cannot be found is returned as an empty File, and so is every
// path built on it: callers read and write nothing then (never anything below the root).
//
// All functions are safe on any thread.
class Folders
{
public:
    // The base folders, as the system reports them (or as a test set them).
    static juce::File userDataFolder();   // the user's application data
    static juce::File commonDataFolder(); // application data shared by all users
    static juce::File desktopFolder();    // the user's desktop (named even when it does not exist)
    static juce::File homeFolder();       // the user's home folder

    // `relativePath` joined to `base`; empty when the base is unusable or the result would
    // lie outside the base (a name holding "..", an absolute path).
    static juce::File childOf (const juce::File& base, const juce::String& relativePath);

    static juce::File userProductFile (const juce::String& name);   // user data / productFolder / name
    static juce::File commonProductFile (const juce::String& name); // common data / productFolder / name

    static juce::File userSettingsFile();   // user.xml
    static juce::File userPresetsFile();    // the user's presets.xml
    static juce::File factoryPresetsFile(); // the installed, read-only presets.xml
    static juce::File deploymentFile();     // the installed, read-only deployment settings

    // "Quorvane.txt" on the desktop, or in the home folder when the desktop folder does not
    // exist (a minimal desktop has none, and the log makes no folder).
    static juce::File defaultLogFile();

    // The file the log goes to for the setting "logFileName": the file it names, except that
    // "Quorvane.txt" on the desktop stands for defaultLogFile(): it is the default that earlier
    // starts stored, the desktop folder there or not. Any other path is the user's choice and is
    // kept, its folder there or not. Empty for a path that is not a full path.
    static juce::File logFileFor (const juce::String& setting);

    // An installed image: `folder` is one of the image folders of Constants.h, `name` the
    // file's own name (it may hold a sub-folder, never a way out of `folder`).
    static juce::File installedImage (const char* folder, const juce::String& name);

    // True when `folder` is a path that files can be placed below: absolute and not the root.
    static bool isUsable (const juce::File& folder);

    // Writes `text` (as UTF-8, no byte-order mark) to a temporary sibling of `target`, makes
    // sure it reached the disk, then renames it over `target`, so `target` is either the old
    // or the new content, never a part. Creates the parent folder. When `target` is a link, the
    // file it finally leads to is replaced in its own folder and the link stays; through a link
    // that leads nowhere nothing is written. The new content keeps the permissions of the file
    // it replaces; a file written for the first time is readable by the user only. False when
    // anything failed (the target is then unchanged and the temporary file removed).
    static bool replaceFileWithText (const juce::File& target, const juce::String& text);

    // Makes `file` an empty file readable and writable by the user only, unless it exists
    // already (it is then left as it is); creates its parent folder. Nothing is made through a
    // link that leads nowhere. True when the file exists afterwards.
    static bool createPrivateFile (const juce::File& file);

    // Test-only: the base folders to use in place of the system's. The program itself never
    // calls these; it reads no environment variable and takes no argument.
    struct Bases
    {
        juce::File userData, commonData, desktop, home;
    };
    static void setBasesForTests (const Bases&);
    static void clearBasesForTests();
};
