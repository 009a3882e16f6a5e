#pragma once

// Sources of every kind but a plain file, each named like a WAV file in a test folder: a Unix
// socket, a FIFO, a block device, a character device (a link to /dev/null) and a link to a
// folder. The toolkit takes the socket, the block device and the link for folders, and the FIFO
// and the character device for files.

#include <juce_core/juce_core.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace tessivox::test::sourcekinds
{
struct Source
{
    const char* kind;
    juce::File file;
};

class Sources
{
public:
    // Makes every kind it can in `folder`; unmadeReason() says what could not be made, and why.
    explicit Sources (const juce::File& folder)
    {
        const auto path = [&] (const char* name) { return folder.getChildFile (name); };

        if (const auto socket = path ("socket.wav"); bindSocket (socket))
            made.push_back ({ "Unix socket", socket });

        if (const auto fifo = path ("fifo.wav"); ::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600) == 0)
            made.push_back ({ "FIFO", fifo });
        else
            note ("no FIFO: " + juce::String (std::strerror (errno)));

        if (const auto block = path ("block.wav"); makeBlockDevice (block))
            made.push_back ({ "block device", block });

        if (const auto null = path ("null.wav"); ::symlink ("/dev/null", null.getFullPathName().toRawUTF8()) == 0)
            made.push_back ({ "character device", null });
        else
            note ("no link to /dev/null: " + juce::String (std::strerror (errno)));

        const auto target = path ("Takes");

        if (const auto link = path ("folder.wav");
            target.createDirectory().wasOk() && ::symlink (target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()) == 0)
            made.push_back ({ "link to a folder", link });
        else
            note ("no link to a folder: " + juce::String (std::strerror (errno)));
    }

    ~Sources()
    {
        if (socketHandle >= 0)
            ::close (socketHandle);
    }

    const std::vector<Source>& get() const noexcept { return made; }

    juce::File fileOf (const char* kind) const
    {
        for (const auto& source : made)
            if (juce::String (source.kind) == kind)
                return source.file;

        return {};
    }

    // Empty when every kind was made.
    const juce::String& unmadeReason() const noexcept { return unmade; }

    juce::StringArray paths() const
    {
        juce::StringArray list;

        for (const auto& source : made)
            list.add (source.file.getFullPathName());

        return list;
    }

    juce::Array<juce::File> files() const
    {
        juce::Array<juce::File> list;

        for (const auto& source : made)
            list.add (source.file);

        return list;
    }

private:
    void note (const juce::String& why) { unmade << (unmade.isEmpty() ? "" : "; ") << why; }

    bool bindSocket (const juce::File& file)
    {
        const auto name = file.getFullPathName().toStdString();
        sockaddr_un address {};
        address.sun_family = AF_UNIX;

        if (name.size() >= sizeof (address.sun_path))
        {
            note ("no Unix socket: its path is too long");
            return false;
        }

        std::memcpy (address.sun_path, name.c_str(), name.size() + 1);
        socketHandle = ::socket (AF_UNIX, SOCK_STREAM, 0);

        if (socketHandle < 0 || ::bind (socketHandle, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0)
        {
            note ("no Unix socket: " + juce::String (std::strerror (errno)));
            return false;
        }

        return true;
    }

    // A node of its own (the first loop device's numbers) where the user may make one, else a
    // link to a block device of the system's that can be read.
    bool makeBlockDevice (const juce::File& file)
    {
        const auto path = file.getFullPathName().toRawUTF8();

        if (::mknod (path, S_IFBLK | 0600, makedev (7, 0)) == 0)
            return true;

        const auto why = juce::String (std::strerror (errno));

        for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/dev"), false, "*", juce::File::findFilesAndDirectories))
        {
            struct stat info {};
            const auto device = entry.getFile().getFullPathName();

            if (::stat (device.toRawUTF8(), &info) == 0 && S_ISBLK (info.st_mode) && ::access (device.toRawUTF8(), R_OK) == 0
                && ::symlink (device.toRawUTF8(), path) == 0)
                return true;
        }

        note ("no block device: none could be made (" + why + ") and none under /dev can be read");
        return false;
    }

    std::vector<Source> made;
    juce::String unmade;
    int socketHandle = -1;
};
} // namespace tessivox::test::sourcekinds
