/*
 * Gives tests a message loop they run by hand, throwaway folders, readable logs and a port that
 * does not answer. The waiting helpers all end in one dispatch loop, which belongs on the message
 * thread. ScopedTestFolders and LogCapture change process-wide state when built and undo it when
 * destroyed, so they must exist before the code that depends on that state runs.
 */
#include "tests/support/TestHelpers.h"

#include "core/Constants.h"
#include "core/Folders.h"
#include "core/UserSettings.h"

#include <cstdlib>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace juce
{
// JUCE's own Linux message pump step (what its modal loops use); the program keeps modal loops
// off, so the tests drive the queue through it directly.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace tessivox::test
{
namespace
{
void dispatchFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    // Testing the time at the end means that even 0 ms gives the queue one step. The sleep on an
    // empty queue keeps the wait from using a whole processor core.
    do
    {
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }
    while (juce::Time::getMillisecondCounter() < end);
}
} // namespace

void pumpMessages (int milliseconds)
{
    dispatchFor (milliseconds);
}

bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        // The condition gets a last look at the deadline, as it may have become true since the
        // loop tested it.
        if (juce::Time::getMillisecondCounter() >= end)
            return condition();

        // Short slices keep the condition checked often; a slow message can still carry the wait
        // past its deadline.
        dispatchFor (2);
    }

    return true;
}

TempFolder::TempFolder()
{
    // mkdtemp picks and creates the name in one step, so parallel test processes never share one.
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile ("tessivox-test-XXXXXX").getFullPathName().toStdString();

    // mkdtemp replaces the six X characters inside the buffer itself, so the pattern is a mutable
    // string and holds the real name afterwards. If it fails, the folder stays an empty File.
    if (::mkdtemp (pattern.data()) != nullptr)
        folder = juce::File (juce::String (pattern));
}

TempFolder::~TempFolder()
{
    folder.deleteRecursively();
}

ScopedTestFolders::ScopedTestFolders()
{
    // The temporary root is a member and so exists before this body runs. The product folders are
    // not created here.
    for (auto folder : { userData(), commonData(), desktop(), home() })
        folder.createDirectory();

    Folders::setBasesForTests ({ userData(), commonData(), desktop(), home() });
}

ScopedTestFolders::~ScopedTestFolders()
{
    Folders::clearBasesForTests();
}

juce::File ScopedTestFolders::userData() const { return root / "user"; }
juce::File ScopedTestFolders::commonData() const { return root / "common"; }
juce::File ScopedTestFolders::desktop() const { return root / "desktop"; }
juce::File ScopedTestFolders::home() const { return root / "home"; }
juce::File ScopedTestFolders::userProductFolder() const { return userData().getChildFile (productFolder); }
juce::File ScopedTestFolders::commonProductFolder() const { return commonData().getChildFile (productFolder); }

void ScopedTestFolders::writeWebDeployment (const juce::String& baseAddress) const
{
    juce::XmlElement deployment ("deployment");
    deployment.createNewChildElement ("webService")->setAttribute ("baseAddress", baseAddress);
    const auto file = Folders::commonProductFile ("deployment.xml");
    // The product folder may not exist yet, as the constructor makes only the four base folders.
    file.getParentDirectory().createDirectory();
    deployment.writeTo (file);
}

SessionLogFile::SessionLogFile (const ScopedTestFolders& folders)
    : file (folders.desktop().getChildFile ("session.log"))
{
    UserSettings settings ({});
    settings.setValue ("logToFile", "yes");
    settings.setValue ("logFileName", file.getFullPathName());
}

juce::StringArray SessionLogFile::getLines() const
{
    juce::StringArray lines;
    file.readLines (lines);
    return lines;
}

bool SessionLogFile::contains (const juce::String& text) const
{
    // Only the end of a line is compared, so a prefix before the logged text does not matter. The
    // file is read again on each call, which lets waitFor see new lines.
    for (const auto& line : getLines())
        if (line.endsWith (text))
            return true;

    return false;
}

bool SessionLogFile::waitFor (const juce::String& text, int timeoutMs) const
{
    return pumpUntil ([&] { return contains (text); }, timeoutMs);
}

LogCapture::LogCapture()
{
    previous = juce::Logger::getCurrentLogger();
    juce::Logger::setCurrentLogger (this);
}

LogCapture::~LogCapture()
{
    // If another logger has been installed since, it stays in place.
    if (juce::Logger::getCurrentLogger() == this)
        juce::Logger::setCurrentLogger (previous);
}

SilentListener::SilentListener()
{
    listener = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);

    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    socklen_t length = sizeof (address);

    // Port 0 lets the system pick a free one, and getsockname writes the choice back into the
    // address, which the fillers then connect to. On any failure the port stays 0.
    if (listener < 0 || ::bind (listener, reinterpret_cast<sockaddr*> (&address), length) != 0
        || ::listen (listener, 0) != 0
        || ::getsockname (listener, reinterpret_cast<sockaddr*> (&address), &length) != 0)
        return;

    port = ntohs (address.sin_port);

    // Connections nobody accepts fill the queue; the system then drops every later attempt.
    for (int i = 0; i < 4; ++i)
    {
        // Non-blocking, because a connect to a full queue would otherwise hang this constructor.
        // Its result is ignored, as an unfinished attempt is expected.
        const auto filler = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        ::connect (filler, reinterpret_cast<sockaddr*> (&address), length);
        fillers.push_back (filler);
    }

    // Gives the local handshakes time to fill the queue before a test makes its own attempt.
    juce::Thread::sleep (100);
}

SilentListener::~SilentListener()
{
    for (auto filler : fillers)
        ::close (filler);

    if (listener >= 0)
        ::close (listener);
}

juce::StringArray LogCapture::getLines() const
{
    // Lines can be logged from other threads, so the caller gets a copy made under the lock.
    const juce::ScopedLock sl (lock);
    return lines;
}

bool LogCapture::contains (const juce::String& line) const
{
    const juce::ScopedLock sl (lock);
    // Needs the whole line to match, unlike the session log's check of line ends.
    return lines.contains (line);
}

void LogCapture::clear()
{
    const juce::ScopedLock sl (lock);
    lines.clear();
}

void LogCapture::logMessage (const juce::String& message)
{
    const juce::ScopedLock sl (lock);
    lines.add (message);
}
} // namespace tessivox::test
