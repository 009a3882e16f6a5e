#pragma once

// The records of the file store's six work queues, the plain commands that the audio thread
// hands to the "Session" thread at a host transport change, and the action texts that one part
// of the file store broadcasts and another matches on.
//
// Queue entries are plain copyable values; a copy shares the file reference it holds.

#include <juce_core/juce_core.h>

#include <deque>
#include <limits>
#include <memory>

namespace filestore
{
inline constexpr char rootKey[] = "1000";

// The directory text before the server's first directory, and after the link is lost.
inline constexpr char xmlHeaderText[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Action texts. To the directory's event hub, followed by the download's key, from the controller
// or from the directory itself: the server's file did not match its directory entry, or could not
// be checked against it.
inline constexpr char downloadFailedText[] = "CFS download failed ";

// Action texts to the directory's event hub, followed by one blank and the download's key: the
// download's local file could not be made, or could not be written.
inline constexpr char downloadUnwritableText[] = "CFS download file location unwritable";
inline constexpr char downloadWriteFailedText[] = "CFS download file write failed";

// The directory to the session: the head of the upload queue is no longer the file that was
// queued (and would be announced), or was cut while it was sent.
inline constexpr char loadFailedChangedText[] = "load failed - changed";

// One queued upload of a local file into the "Source" directory.
struct UploadEntry
{
    std::shared_ptr<juce::File> file;
    juce::String fileName;       // the local file's own name, with its extension
    juce::String date;           // its modification time as text (minute resolution)
    juce::int64 samples = 0;     // length in sample frames
    juce::String parentKey;      // the directory Item that receives it
    juce::String key;            // its Item
    int channels = 0;
    int sampleRate = 0;
    juce::int64 hash = 0;        // the signed 32-bit hash of the full path, widened
    int loadChannel = -1;        // the server channel to load it into afterwards, -1 for none
    bool cancelledByServer = false;   // the server ended its upload: it is dropped, never sent again
    bool changed = false;        // the file is no longer what was queued (or was cut while sent)
};

// One queued load of a server file into a server input channel.
struct LoadEntry
{
    juce::String key;
    int channel = 0;             // receives the Item's left channel
};

// One queued download of a server file into a local WAV file.
struct DownloadEntry
{
    std::shared_ptr<juce::File> targetFile;
    juce::String name;
    juce::int64 samples = 0;
    juce::String parentKey;
    juce::String key;
    int channels = 0;
    int sampleRate = 0;
};

// The armed or running capture of the host's playback.
struct CaptureEntry
{
    juce::String name;           // "DAW-" and the time it was armed, without extension
    juce::String date;
    juce::String key;
    int channels = 0;
    int sampleRate = 0;          // the host rate when armed, truncated
};

// One queued bounce and the settings it runs with.
struct ProcessEntry
{
    juce::String name;           // the result's name, without extension
    juce::String key;            // the result Item
    juce::String sourceKey;      // loaded into server channel 0 before it runs; empty: what is loaded
    int sampleRate = 0;
    int channels = 0;
    int channelFormat = 1;       // 0 mono, 1 stereo
    int bitDepth = 24;
    int tailMs = 0;
    std::shared_ptr<juce::File> targetFile;   // where the result is written; none keeps it on the server
    bool started = false;        // its placeholder went out and the server was asked to run it
    bool processing = false;     // processing was started for it: a later load report starts nothing
};

// The six work queues, all under one recursive lock. The head of each is its active job.
struct WorkQueues
{
    juce::CriticalSection lock;
    std::deque<UploadEntry> upload;
    std::deque<LoadEntry> load;
    std::deque<juce::String> waveform;
    std::deque<DownloadEntry> download;
    std::deque<CaptureEntry> capture;
    std::deque<ProcessEntry> process;

    // Whether any queue holds an entry with this key (the waveform queue included).
    bool holdsKey (const juce::String& key) const;
};

// Numbers of the server's directory, read so that nothing computed from them overflows: a length
// or position in frames is held within 0 .. maxItemFrames, a sample rate outside minItemRate ..
// maxItemRate (or no finite number) is no rate (0). Neither allocates nor locks.
inline constexpr juce::int64 maxItemFrames = (juce::int64) 1 << 40;
inline constexpr double minItemRate = 1.0, maxItemRate = 10000000.0;

inline juce::int64 itemFrames (const juce::var& value) noexcept
{
    // The directory's values are texts. Read as an integer, a text of more digits than 64 bits
    // hold wraps round to any value, so texts and doubles are read as a double (a fraction is cut
    // off, an exponent counts) and held in range before the cast.
    if (value.isDouble() || value.isString())
    {
        const auto frames = (double) value;
        return frames > 0.0 ? (frames < (double) maxItemFrames ? (juce::int64) frames : maxItemFrames) : 0;
    }

    return juce::jlimit<juce::int64> (0, maxItemFrames, (juce::int64) value);
}

inline double itemRate (const juce::var& value) noexcept
{
    const auto rate = (double) value;
    return rate >= minItemRate && rate <= maxItemRate ? rate : 0.0;
}

// A computed value as a whole number of its type, held within the type's range (not a number
// gives 0). Safe on the audio thread.
template <typename Int>
Int saturatingCast (double value) noexcept
{
    if (! (value == value))
        return 0;

    constexpr auto low = (double) std::numeric_limits<Int>::min();
    constexpr auto high = (double) std::numeric_limits<Int>::max();

    // The top of a 64-bit range is not a double: stay one step inside it.
    if (value >= high)
        return std::numeric_limits<Int>::max();

    return value <= low ? std::numeric_limits<Int>::min() : (Int) value;
}

// What the audio thread hands to the "Session" thread when the host's transport moves while the
// file store has work for it. A plain record: it is copied through a ring without allocation.
struct HostCommand
{
    enum Kind : int
    {
        captureStarted,         // a capture began with this block; wallClockMs = when
        captureStopped,         // the host stopped; wallClockMs and sampleRate
        captureChannelMismatch, // the host's block has another channel count than the capture
        captureDropped,         // the capture lost samples: ring full or a block missed
        serverPlaybackStart,    // play the server's files from `position`
        serverPlaybackStop
    };

    Kind kind = captureStarted;
    juce::int64 wallClockMs = 0;
    juce::int64 position = 0;
    double sampleRate = 0.0;
};
} // namespace filestore
