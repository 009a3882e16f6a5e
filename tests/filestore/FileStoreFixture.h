#pragma once

// A processor connected to the studio stand-in with its file store, at 48 kHz and 512 samples,
// and the helpers the file-store tests share: test audio files, the tree's Items, the queues.

#include "tests/session/RoadFixture.h"
#include "tests/support/studio/FileStore.h"

#include <memory>
#include <vector>

namespace tessivox::test
{
// Test audio: integer codes of the given depth, no two neighbours alike, written as WAV or AIFF.
struct TestAudio
{
    std::vector<std::vector<float>> samples;   // as the server must decode them (the 24-bit grid)
};

enum class AudioFileType { wav, aiff };

TestAudio writeAudioFile (const juce::File& file, AudioFileType type, int bits, int channels, int length,
                          double rate, int seed = 1);

// The frames of a WAV file as floats, and its format. A file that is missing or does not read
// as WAV gives no channels: read it through frames() and channel(), which answer 0 and an empty
// channel then, so a test reports a missing result instead of crashing on it.
struct WavContent
{
    bool read = false;
    double sampleRate = 0.0;
    int channels = 0, bits = 0;
    std::vector<std::vector<float>> samples;

    size_t frames() const { return samples.empty() ? 0 : samples.front().size(); }
    const std::vector<float>& channel (size_t index) const;
};

WavContent readWav (const juce::File& file);

// The files in a folder, hidden ones included.
juce::StringArray filesIn (const juce::File& folder);

class FileStoreTest : public RoadTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The processor, prepared and connected, with the stand-in's directory in its tree.
    void start (FileStore::Settings storeSettings = FileStore::Settings());

    CFSDir& dir() { return session().getCFSDir(); }
    CFS& cfs() { return dir().getCFS(); }

    juce::ValueTree item (const juce::String& key) { return dir().findItem ("key", key); }
    juce::String stateOf (const juce::String& key) { return item (key)["state"].toString(); }

    // Waits until every queue is empty and the upload machine is back at rest.
    bool waitForIdleQueues (int timeoutMs = 20000);

    // Waits until the tree was rebuilt from a directory at least `count` times since the start.
    bool waitForRebuilds (int count, int timeoutMs = 10000);

    // Sends the stand-in's directory and waits until the tree holds each of these keys. A rebuild
    // alone proves nothing: a directory the server sent of its own accord (as a stored result is
    // listed) can still be on its way and be the one rebuilt first.
    bool sendDirectoryHolding (const std::vector<std::string>& keys, int timeoutMs = 10000);
    int countRebuilds() const;

    // How many log lines are exactly this text.
    int countLogLines (const juce::String& line) const;

    // Waits for the server's file with this key.
    bool waitForServerFile (const std::string& key, int timeoutMs = 20000);

    // Uploads a file to the server and loads it into channel 0; returns its key.
    juce::String uploadAndLoad (const juce::File& file);

    // Uploads `count` test files named prefix0.wav, prefix1.wav ... of `channels` channels and
    // firstLength + step * i frames (seeded apart), each loaded into channel 0 in turn; their keys.
    std::vector<juce::String> uploadSources (const juce::String& prefix, int count, int channels, int firstLength,
                                             int step, int firstSeed);

    // Waits until the processor is connected again after a loss, with its directory.
    bool reconnect();

    // From now on every text of the controller's machines and threads is held on the thread that
    // broadcast it (before that thread goes on) until the message thread has delivered it, or
    // for at most a second when its listener waits for that thread (for the machine it holds).
    void holdEveryTextUntilHeard();

    // A failed test's log (the product's own lines) is kept in a file, named on the output.
    void keepLogOfFailure();

    TempFolder files;
    std::unique_ptr<FileStore> store;
};
} // namespace tessivox::test
