/*
 * Writes a WAV file of one or two channels under a temporary name and moves it over its target at
 * the end. create() checks the arguments, opens the stream and hands it to a JUCE writer; write()
 * converts and appends blocks and counts their frames; complete() closes the file, reads it back
 * and renames it. Two flags carry the state: once failed or finished is set, write() refuses
 * further audio. complete() discards the temporary file on every failure except a second call
 * after success, and the destructor does so when complete() never succeeded.
 */
#include "filestore/ResultWavFile.h"

#include "core/audio/SampleConverters.h"

#include <cstdio>
#include <random>

namespace
{
constexpr int streamBufferBytes = 16384;

juce::File temporarySiblingOf (const juce::File& target)
{
    // A random name, so that two jobs (or two instances) writing the same target never share one.
    std::random_device random;
    // The cast comes before the shift, so the first draw fills the upper 32 bits and the second
    // the lower. Padding keeps 16 digits even when the top bits are zero, which
    // temporaryNameExtraBytes counts on: 1 + 6 + 16 = 23.
    const auto suffix = juce::String::toHexString ((juce::int64) random() << 32 | random()).paddedLeft ('0', 16);
    return target.getSiblingFile ("." + target.getFileName() + ".part-" + suffix);
}

// POSIX rename replaces an existing target in one step, and the two files share a folder, so no
// copy between volumes is needed. The C function refuses an existing target on Windows, hence
// replaceFileIn there.
bool renameOver (const juce::File& from, const juce::File& to)
{
   #if JUCE_WINDOWS
    return from.replaceFileIn (to);
   #else
    return std::rename (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0;
   #endif
}
} // namespace

std::unique_ptr<ResultWavFile> ResultWavFile::create (const juce::File& target, double sampleRate, int numChannels,
                                                      int bitsPerSample, juce::String& error)
{
    if (target == juce::File() || target.isDirectory())
    {
        error = "no file to write";
        return {};
    }

    // The negated comparison also refuses a NaN rate, which "sampleRate <= 0.0" would let through.
    if (numChannels < 1 || numChannels > 2 || (bitsPerSample != 16 && bitsPerSample != 24 && bitsPerSample != 32)
        || ! (sampleRate > 0.0))
    {
        error = "unsupported format";
        return {};
    }

    if (! target.getParentDirectory().isDirectory())
    {
        error = "folder missing";
        return {};
    }

    const auto temporary = temporarySiblingOf (target);

    // FileOutputStream opens an existing file and continues at its end, so a name already in use
    // has to be refused before the stream is made.
    if (temporary.exists())
    {
        error = "temporary file exists";
        return {};
    }

    auto stream = std::make_unique<juce::FileOutputStream> (temporary, streamBufferBytes);

    if (! stream->openedOk())
    {
        error = "folder not writable";
        temporary.deleteFile();
        return {};
    }

    const auto metadata = juce::WavAudioFormat::createBWAVMetadata ({}, {}, {}, juce::Time::getCurrentTime(), 0, {});
    const auto layout = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream.get(), sampleRate, layout, bitsPerSample, metadata, 0));

    // Without a writer the stream still belongs to this function; it is closed first because
    // Windows does not delete an open file.
    if (writer == nullptr)
    {
        stream.reset();
        temporary.deleteFile();
        error = "no WAV writer";
        return {};
    }

    stream.release();   // the writer owns it now

    std::unique_ptr<ResultWavFile> file (new ResultWavFile (target, temporary, numChannels, bitsPerSample));
    file->writer = std::move (writer);
    return file;
}

ResultWavFile::ResultWavFile (const juce::File& targetFile, const juce::File& temporaryFile, int channels, int bits)
    : target (targetFile), temporary (temporaryFile), numChannels (channels), bitsPerSample (bits)
{
}

ResultWavFile::~ResultWavFile()
{
    if (! finished)
        discard();
}

bool ResultWavFile::write (const float* const* channels, int numFrames)
{
    if (failed || finished || writer == nullptr)
        return false;

    if (numFrames <= 0)
        return true;

    bool ok = false;

    if (bitsPerSample == 32)
    {
        ok = writer->writeFromFloatArrays (channels, numChannels, numFrames);
    }
    else
    {
        // The writer takes left-aligned 32-bit codes.
        scratch.resize ((size_t) numChannels * (size_t) numFrames);
        // One pointer per channel; the second stays null for a mono file.
        const int* codes[2] = {};
        const int shift = 32 - bitsPerSample;

        for (int c = 0; c < numChannels; ++c)
        {
            auto* dest = scratch.data() + (size_t) c * (size_t) numFrames;

            if (bitsPerSample == 16)
                floatToFlac16 (channels[c], numFrames, reinterpret_cast<int32_t*> (dest));
            else
                floatToFlac24 (channels[c], numFrames, reinterpret_cast<int32_t*> (dest));

            // Moves each code to the top of its 32 bits: for 16 bits the shift is 16, so 0x1234
            // becomes 0x12340000. The unsigned cast keeps the shift of negative codes well
            // defined.
            for (int i = 0; i < numFrames; ++i)
                dest[i] = (int) ((unsigned int) dest[i] << shift);

            codes[c] = dest;
        }

        ok = writer->write (codes, numFrames);
    }

    if (! ok)
    {
        failed = true;
        return false;
    }

    framesWritten += numFrames;
    return true;
}

bool ResultWavFile::complete (juce::int64 expectedFrames, juce::String& error)
{
    if (finished)
    {
        error = "already finished";
        return false;
    }

    if (failed || writer == nullptr)
    {
        error = "write failed";
        discard();
        return false;
    }

    if (framesWritten != expectedFrames)
    {
        error = "short result: " + juce::String (framesWritten) + " of " + juce::String (expectedFrames) + " frames";
        discard();
        return false;
    }

    // The result is taken here because the writer's destructor, which closes the file, can report
    // no error.
    const bool flushed = writer->flush();
    writer.reset();   // writes the final header and closes the file

    // The file must read back as what was written before it may replace the target.
    bool verified = false;

    if (flushed)
    {
        juce::WavAudioFormat format;

        if (auto in = temporary.createInputStream())
            if (std::unique_ptr<juce::AudioFormatReader> reader { format.createReaderFor (in.release(), true) })
                verified = reader->lengthInSamples == expectedFrames && (int) reader->numChannels == numChannels;
    }

    if (! verified)
    {
        error = "the file did not read back whole";
        discard();
        return false;
    }

    if (! renameOver (temporary, target))
    {
        error = "could not replace the target";
        discard();
        return false;
    }

    finished = true;
    return true;
}

// The writer goes first, since it holds the file open. Setting failed makes later calls of write()
// return false, and a second discard() finds nothing left to delete.
void ResultWavFile::discard()
{
    writer.reset();
    temporary.deleteFile();
    failed = true;
}
