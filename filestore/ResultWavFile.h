#pragma once

// A WAV file that the file store writes from the server's audio (a download, a bounce, a batch
// output). It is written into a new temporary sibling of the target and renamed over the target
// only once it holds exactly the expected number of frames, so the target is either untouched or
// complete: a failed write, a short result, a cancel or a lost link leave no partial file behind,
// nothing is ever appended to an existing file, and nothing but the job's own temporary file is
// ever deleted.
//
// The file carries broadcast-wave metadata (empty texts, the local time of creation, time
// reference 0) and is written through a 16384-byte stream buffer. Not thread-safe: its owner
// guards it.

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

class ResultWavFile
{
public:
    // The temporary sibling's name is the target's with this many bytes more (a leading ".", and
    // ".part-" with 16 hexadecimal digits).
    static constexpr int temporaryNameExtraBytes = 23;

    // Opens the temporary sibling of `target` for a WAV file of this format. Bits other than 16,
    // 24 and 32 (float) are refused, as are channel counts other than 1 and 2. Null when the file
    // cannot be made (the folder is missing or unwritable, the target is a folder); `error` then
    // says why.
    static std::unique_ptr<ResultWavFile> create (const juce::File& target, double sampleRate, int numChannels,
                                                  int bitsPerSample, juce::String& error);

    // Deletes the temporary file unless complete() renamed it.
    ~ResultWavFile();

    // Appends `numFrames` frames, one pointer per channel (as many as the file has). 16- and
    // 24-bit files get the nearest integer codes, so audio that came as 24-bit codes is written
    // exactly. False when the write failed; the file is then broken for good.
    bool write (const float* const* channels, int numFrames);

    juce::int64 getFramesWritten() const noexcept { return framesWritten; }
    bool hasFailed() const noexcept { return failed; }
    const juce::File& getTarget() const noexcept { return target; }
    const juce::File& getTemporaryFile() const noexcept { return temporary; }
    int getNumChannels() const noexcept { return numChannels; }

    // Finishes the file: when it holds exactly `expectedFrames` frames and reads back as a WAV
    // file of that length, renames it over the target and returns true. Otherwise deletes it and
    // returns false; `error` says why.
    bool complete (juce::int64 expectedFrames, juce::String& error);

    // Deletes the temporary file; the target stays as it was.
    void discard();

private:
    ResultWavFile (const juce::File& target, const juce::File& temporary, int numChannels, int bitsPerSample);

    const juce::File target, temporary;
    const int numChannels, bitsPerSample;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    std::vector<int> scratch;   // integer codes of one write
    juce::int64 framesWritten = 0;
    bool failed = false, finished = false;

    JUCE_DECLARE_NON_COPYABLE (ResultWavFile)
};
