#pragma once

// The one way the program opens a user's audio file (source rows, the batch, the credit check,
// the upload): the file's header is checked before the toolkit's WAV or AIFF reader sees it, and
// the reader is made over the same open stream only when the header describes audio the program
// can send.
//
// The toolkit's readers trust their headers: a WAV chunk that declares 4 GiB of metadata is
// allocated whole, and an AIFF frame larger than a reader's buffer makes every read spin for ever.
// The check walks the RIFF or FORM chunks itself and accepts a file only when
//   - it is a RIFF/RF64 "WAVE" or a FORM "AIFF"/"AIFC" container with one format chunk and one
//     data chunk after it, at most maxChunks chunks in all, every one within the file (a missing
//     pad byte after the last one is forgiven);
//   - the audio is integer PCM of 8, 16, 24 or 32 bits or 32-bit float, 1 or 2 channels, at a
//     whole-number rate the upload's encoder takes (encoderTakesRate).
// The reader sees every other chunk (but an empty one of a WAV file) as filler: the program uses
// no metadata, and the toolkit's metadata parsers allocate what a chunk declares, parse XML with
// the toolkit's own parser and read past their buffers. The reader must then read the header as it was checked, and its
// length is that of the frames the data chunk really holds, so no read loop can run past them.
//
// A file is opened only when it is a regular file (after its links are followed), and opened so
// that the open cannot wait: a FIFO, a device or a socket named like an audio file is refused
// before anything reads it, and one put in its place between the look and the open is found on
// the open descriptor. The file's length is taken at the open; a read that comes back short of it
// (the file was cut while it was read) is noted, since the readers fill such reads with silence.

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <memory>

namespace filestore
{
inline constexpr int maxChunks = 1024;

// The rates the upload's 24-bit FLAC encoder takes: the streamable subset of the format, every
// whole rate below 65536 Hz and the multiples of 10 Hz up to 655350 Hz.
bool encoderTakesRate (juce::uint32 rate) noexcept;

enum class AudioFileKind
{
    wav,
    aiff
};

// WAV when the name, in lower case, ends in ".wav"; AIFF for anything else.
AudioFileKind kindOf (const juce::File& file);

enum class AudioFileCheck
{
    ok,
    unreadable,     // the file could not be opened or read
    notAudio,       // not a container of the kind its name says: no reader would take it
    unsendable      // such a container, but its header is damaged or describes other audio
};

// What the header says, once checked.
struct AudioFileHeader
{
    int channels = 0;
    int bitsPerSample = 0;
    bool floatingPoint = false;
    double sampleRate = 0.0;
    juce::int64 frames = 0;     // whole frames the data chunk holds
};

struct AudioFileVerdict
{
    AudioFileCheck check = AudioFileCheck::unreadable;
    juce::String reason;        // why it was refused, for the log
    AudioFileHeader header;
};

// Checks the header of a stream of known length, from its start. Reads only chunk headers and
// the format fields, at most maxChunks of them.
AudioFileVerdict checkAudioHeader (juce::InputStream& stream, AudioFileKind kind);

struct OpenedAudioFile
{
    std::unique_ptr<juce::AudioFormatReader> reader;    // null unless the check passed
    AudioFileVerdict verdict;

    // Set, from the reading thread, once a read of an opened file came back short of the length
    // the file had at its open. Shared with the reader's stream; none for a stream given whole.
    std::shared_ptr<const std::atomic<bool>> cut;

    bool wasCut() const noexcept { return cut != nullptr && cut->load(); }
};

// Checks the stream, then makes the reader of its kind over it (the reader owns the stream, and
// sees no chunk but the format and the audio).
OpenedAudioFile openAudioStream (std::unique_ptr<juce::InputStream> stream, AudioFileKind kind);

// Whether the path names something the user may have meant as a source file: it is there (its
// links followed) and is no folder of its own; a link to a folder is no folder here. The toolkit
// takes a socket or a block device for a folder (it looks at one bit of the mode), which would
// drop such a source without a word: whatever this lets through that is no regular file,
// openAudioFile refuses, and the user is told as of any file the store cannot take. Never waits
// on what it looks at. [any thread]
bool existsAsSource (const juce::File& file);

// Opens a user's file by its name's kind, without waiting on it: anything but a regular file is
// refused as unsendable ("not a plain file"). A file refused for anything but not opening at all
// is logged once, with the reason. [any thread]
OpenedAudioFile openAudioFile (const juce::File& file);
} // namespace filestore
