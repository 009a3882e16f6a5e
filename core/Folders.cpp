#include "core/Folders.h"

#include "core/Constants.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <random>

#if ! JUCE_WINDOWS
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace
{
const char* const logFileName = "Quorvane.txt";

std::mutex basesLock;
std::optional<Folders::Bases> testBases;

std::optional<Folders::Bases> getTestBases()
{
    const std::lock_guard<std::mutex> hold (basesLock);
    return testBases;
}

juce::File usableOrEmpty (const juce::File& folder)
{
    return Folders::isUsable (folder) ? folder : juce::File();
}

// Folders that JUCE derives from the home folder ("~/...") would land below the root when
// the home folder is unknown, so they count as unknown then too.
juce::File belowKnownHome (juce::File::SpecialLocationType type)
{
    if (! Folders::isUsable (juce::File::getSpecialLocation (juce::File::userHomeDirectory)))
        return {};

    return usableOrEmpty (juce::File::getSpecialLocation (type));
}

// Creates a new, empty file readable and writable by the user only; false when it could not be
// made (it exists already, or the folder refuses).
bool createNewPrivateFile (const juce::File& file)
{
   #if JUCE_WINDOWS
    return ! file.exists() && file.create().wasOk();
   #else
    const auto handle = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);

    if (handle < 0)
        return false;

    ::close (handle);
    return true;
   #endif
}

// Gives `file` the permission bits of `model`, when `model` exists.
void copyPermissions (const juce::File& model, const juce::File& file)
{
   #if JUCE_WINDOWS
    juce::ignoreUnused (model, file);
   #else
    struct stat info {};

    if (::stat (model.getFullPathName().toRawUTF8(), &info) == 0)
        ::chmod (file.getFullPathName().toRawUTF8(), info.st_mode & 07777);
   #endif
}

// The file that `file` names once every link on the way is followed: `file` itself when it is no
// link (whether it exists or not), the final target of a link or a chain of links, and an empty
// File when a link leads nowhere (to nothing, or round in a loop).
juce::File linkTarget (const juce::File& file)
{
    if (! file.isSymbolicLink())
        return file;

   #if JUCE_WINDOWS
    const auto target = file.getLinkedTarget();
    return target.exists() ? target : juce::File();
   #else
    // The whole chain, relative links included, as the system follows it when it opens the file.
    char* resolved = ::realpath (file.getFullPathName().toRawUTF8(), nullptr);

    if (resolved == nullptr)
        return {};

    const juce::File target (juce::CharPointer_UTF8 { resolved });
    std::free (resolved);
    return target;
   #endif
}
} // namespace

bool Folders::isUsable (const juce::File& folder)
{
    const auto path = folder.getFullPathName();
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && folder.getParentDirectory() != folder;
}

juce::File Folders::userDataFolder()
{
    if (auto bases = getTestBases())
        return usableOrEmpty (bases->userData);

    return belowKnownHome (juce::File::userApplicationDataDirectory);
}

juce::File Folders::commonDataFolder()
{
    if (auto bases = getTestBases())
        return usableOrEmpty (bases->commonData);

    return usableOrEmpty (juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory));
}

juce::File Folders::desktopFolder()
{
    if (auto bases = getTestBases())
        return usableOrEmpty (bases->desktop);

    return belowKnownHome (juce::File::userDesktopDirectory);
}

juce::File Folders::homeFolder()
{
    if (auto bases = getTestBases())
        return usableOrEmpty (bases->home);

    return usableOrEmpty (juce::File::getSpecialLocation (juce::File::userHomeDirectory));
}

juce::File Folders::childOf (const juce::File& base, const juce::String& relativePath)
{
    if (! isUsable (base) || relativePath.isEmpty() || juce::File::isAbsolutePath (relativePath))
        return {};

    // No step up anywhere in the path: the system would resolve it, the name check below not.
    const auto steps = juce::StringArray::fromTokens (relativePath, "/\\", {});

    if (steps.contains (".."))
        return {};

    const auto child = base.getChildFile (relativePath);
    return child.isAChildOf (base) ? child : juce::File();
}

juce::File Folders::userProductFile (const juce::String& name)
{
    return childOf (userDataFolder(), juce::String (productFolder) + name);
}

juce::File Folders::commonProductFile (const juce::String& name)
{
    return childOf (commonDataFolder(), juce::String (productFolder) + name);
}

juce::File Folders::userSettingsFile() { return userProductFile ("user.xml"); }
juce::File Folders::userPresetsFile() { return userProductFile ("presets.xml"); }
juce::File Folders::factoryPresetsFile() { return commonProductFile ("presets.xml"); }
juce::File Folders::deploymentFile() { return commonProductFile ("deployment.xml"); }

juce::File Folders::defaultLogFile()
{
    const auto desktop = desktopFolder();
    const auto home = homeFolder();

    if (desktop.isDirectory() || ! isUsable (home))
        return childOf (desktop, logFileName);

    return childOf (home, logFileName);
}

juce::File Folders::logFileFor (const juce::String& path)
{
    if (! juce::File::isAbsolutePath (path))
        return {};

    const juce::File file (path);
    return file == childOf (desktopFolder(), logFileName) ? defaultLogFile() : file;
}

juce::File Folders::installedImage (const char* folder, const juce::String& name)
{
    const auto imageFolder = childOf (commonDataFolder(), folder);
    return childOf (imageFolder, name);
}

bool Folders::replaceFileWithText (const juce::File& file, const juce::String& text)
{
    // A link is written through: its target is replaced where it lies, and the link stays.
    const auto target = linkTarget (file);

    if (target == juce::File() || ! isUsable (target.getParentDirectory()) || target.isDirectory())
        return false;

    const auto folder = target.getParentDirectory();

    if (! folder.createDirectory())
        return false;

    // A random name, so that two processes saving the same file never share a temporary one.
    std::random_device random;
    const auto temporary = folder.getChildFile ("." + target.getFileName() + ".tmp-"
                                                + juce::String::toHexString ((juce::int64) random() << 32 | random()));

    // Owner-only from the start: the content may be private (user.xml holds the e-mail address).
    if (! createNewPrivateFile (temporary))
        return false;

    copyPermissions (target, temporary);
    bool written = false;

    {
        // No buffer: every write reports a short write (FileOutputStream's own buffer would
        // drop that report when it is written out).
        juce::FileOutputStream out (temporary, 0);

        if (out.openedOk())
        {
            const auto* bytes = text.toRawUTF8();
            const auto numBytes = text.getNumBytesAsUTF8();

            written = numBytes == 0 || out.write (bytes, numBytes);
            out.flush(); // on the disk before the rename makes it the target
            written = written && out.getStatus().wasOk() && out.getPosition() == (juce::int64) numBytes;
        }
    }

    written = written && temporary.getSize() == (juce::int64) text.getNumBytesAsUTF8();

    if (written)
    {
       #if JUCE_WINDOWS
        written = temporary.replaceFileIn (target);
       #else
        written = std::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
       #endif
    }

    if (! written)
        temporary.deleteFile();

    return written;
}

bool Folders::createPrivateFile (const juce::File& file)
{
    if (file == juce::File() || file.isDirectory())
        return false;

    if (file.existsAsFile())
        return true;

    // Whatever a link leads to, nothing is made through it.
    if (file.isSymbolicLink())
        return false;

    if (! file.getParentDirectory().createDirectory())
        return false;

    return createNewPrivateFile (file) || file.existsAsFile();
}

void Folders::setBasesForTests (const Bases& bases)
{
    const std::lock_guard<std::mutex> hold (basesLock);
    testBases = bases;
}

void Folders::clearBasesForTests()
{
    const std::lock_guard<std::mutex> hold (basesLock);
    testBases.reset();
}
