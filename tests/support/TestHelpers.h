#pragma once

#include <juce_events/juce_events.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace tessivox::test
{
// Runs the message loop of this (the message) thread for about the given time.
void pumpMessages (int milliseconds);

// Runs the message loop until the condition holds or the time runs out; returns the condition.
bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 5000);

// A fresh folder below the system's temporary folder, deleted with the object.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();

    const juce::File& getFolder() const noexcept { return folder; }
    juce::File operator/ (const juce::String& relativePath) const { return folder.getChildFile (relativePath); }

private:
    juce::File folder;
};

// Points every folder the program uses (user data, all-users data, desktop, home) into a fresh
// temporary folder for the object's life, so a test never reads or writes the real ones.
class ScopedTestFolders
{
public:
    ScopedTestFolders();
    ~ScopedTestFolders();

    juce::File userData() const;
    juce::File commonData() const;
    juce::File desktop() const;
    juce::File home() const;

    // The product folders below the user and all-users data folders.
    juce::File userProductFolder() const;
    juce::File commonProductFolder() const;

    // Writes the deployment file that names this web-service base address.
    void writeWebDeployment (const juce::String& baseAddress) const;

private:
    TempFolder root;
};

// Switches the user's log file on (in user.xml, before a session is built) so that a test can
// read what a session logs through its own logger.
class SessionLogFile
{
public:
    explicit SessionLogFile (const ScopedTestFolders& folders);

    juce::StringArray getLines() const;

    // Runs the message loop (which flushes the log) until a line ending in the text is there.
    bool waitFor (const juce::String& text, int timeoutMs = 5000) const;
    bool contains (const juce::String& text) const;

private:
    juce::File file;
};

// Closed, it holds whoever waits on it; opening it (or destroying it) lets them all go.
class Gate
{
public:
    ~Gate() { open(); }

    void open()
    {
        {
            std::lock_guard<std::mutex> guard (lock);
            isOpen = true;
        }

        changed.notify_all();
    }

    void wait()
    {
        std::unique_lock<std::mutex> guard (lock);
        changed.wait (guard, [&] { return isOpen; });
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    bool isOpen = false;
};

// A TCP port on 127.0.0.1 that never answers a connection: its listening queue is kept full, so
// the system drops every further attempt and a connect waits until it gives up.
class SilentListener
{
public:
    SilentListener();
    ~SilentListener();

    int getPort() const noexcept { return port; }

private:
    int listener = -1;
    int port = 0;
    std::vector<int> fillers;
};

// Collects every line written through the process-wide logger while it is installed.
class LogCapture : public juce::Logger
{
public:
    LogCapture();
    ~LogCapture() override;

    juce::StringArray getLines() const;
    bool contains (const juce::String& line) const;
    void clear();

    // The logger this one replaced is gone: leave no logger behind instead of restoring it.
    void forgetReplacedLogger() noexcept { previous = nullptr; }

protected:
    void logMessage (const juce::String& message) override;

private:
    juce::Logger* previous = nullptr;
    mutable juce::CriticalSection lock;
    juce::StringArray lines;
};
} // namespace tessivox::test
