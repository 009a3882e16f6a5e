#include "filestore/LocalAudioFile.h"

#include "core/LogLine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <vector>

namespace filestore
{
namespace
{
using Byte = unsigned char;

juce::uint32 le16 (const Byte* p) noexcept { return (juce::uint32) p[0] | ((juce::uint32) p[1] << 8); }
juce::uint32 be16 (const Byte* p) noexcept { return ((juce::uint32) p[0] << 8) | (juce::uint32) p[1]; }
juce::uint32 le32 (const Byte* p) noexcept { return le16 (p) | (le16 (p + 2) << 16); }
juce::uint32 be32 (const Byte* p) noexcept { return (be16 (p) << 16) | be16 (p + 2); }
juce::uint64 le64 (const Byte* p) noexcept { return (juce::uint64) le32 (p) | ((juce::uint64) le32 (p + 4) << 32); }

bool isId (const Byte* p, const char* id) noexcept { return std::memcmp (p, id, 4) == 0; }

juce::String nameOf (const Byte* id)
{
    juce::String name;

    for (int i = 0; i < 4; ++i)
        name << (id[i] >= 0x20 && id[i] < 0x7f ? (char) id[i] : '?');

    return "\"" + name + "\"";
}

// The subformats of an extensible WAV format chunk that the WAV reader takes, by their first
// field and the eight bytes at their end (the two middle fields follow from those).
struct Subformat
{
    juce::uint32 first;
    Byte middle[4];
    Byte last[8];
    bool floatingPoint;
};

constexpr Subformat subformats[] = {
    { 1, { 0x00, 0x00, 0x10, 0x00 }, { 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 }, false },   // PCM
    { 3, { 0x00, 0x00, 0x10, 0x00 }, { 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 }, true },    // float
    { 1, { 0x21, 0x07, 0xd3, 0x11 }, { 0x86, 0x44, 0xc8, 0xc1, 0xca, 0x00, 0x00, 0x00 }, false },   // ambisonic PCM
};

// One pass over the chunks of a stream of known length: reads only chunk headers and the format
// fields, at most maxChunks of them, and notes the chunks the reader is not to see.
class HeaderCheck
{
public:
    HeaderCheck (juce::InputStream& in, juce::int64 lengthIn) : stream (in), length (lengthIn) {}

    const std::vector<juce::int64>& getHidden() const noexcept { return hidden; }

    AudioFileVerdict wav()
    {
        Byte head[12];

        if (! readAt (0, head, 12) || ! isId (head + 8, "WAVE") || ! (isId (head, "RIFF") || isId (head, "RF64")))
            return notAudio ("not a RIFF WAVE file");

        const bool rf64 = isId (head, "RF64");
        juce::uint64 riffEnd = 8 + (juce::uint64) le32 (head + 4);
        juce::uint64 rf64DataSize = 0;
        juce::int64 pos = 12;

        if (rf64)
        {
            // The real sizes come first, in "ds64".
            Byte ds64[36];

            if (! readAt (12, ds64, 36) || ! isId (ds64, "ds64") || le32 (ds64 + 4) < 28)
                return refuse ("RF64 without its size chunk");

            const auto size = (juce::int64) le32 (ds64 + 4);

            if (size > length - 20)
                return refuse ("chunk \"ds64\" runs past the end of the file");

            riffEnd = 8 + std::min (le64 (ds64 + 8), (juce::uint64) length);
            rf64DataSize = le64 (ds64 + 16);
            pos = 20 + size + (size & 1);
            ++chunks;
        }

        bool haveFormat = false, haveData = false;
        juce::int64 dataBytes = 0;

        while ((juce::uint64) pos < riffEnd && pos + 8 <= length)
        {
            Chunk chunk;

            if (! nextChunk (pos, false, chunk))
                return verdict;

            if (rf64 && isId (chunk.id, "data"))
            {
                if (rf64DataSize == 0 || rf64DataSize > (juce::uint64) (length - chunk.start))
                    return refuse ("RF64 data size outside the file");

                chunk.size = (juce::int64) rf64DataSize;
            }

            if (! inFile (chunk))
                return verdict;

            if (isId (chunk.id, "fmt "))
            {
                if (haveFormat || haveData)
                    return refuse (haveFormat ? "a second format chunk" : "the format after the data");

                if (! wavFormat (chunk))
                    return verdict;

                haveFormat = true;
            }
            else if (isId (chunk.id, "data"))
            {
                if (! haveFormat || haveData)
                    return refuse (haveData ? "a second data chunk" : "the data before the format");

                haveData = true;
                dataBytes = chunk.size;
            }
            else if (chunk.size > 0)
            {
                // The reader stops at an unknown chunk of no length, so those stay as they are;
                // the metadata parsers take them safely.
                hide (chunk);
            }

            pos = chunk.start + chunk.size + (chunk.size & 1);
        }

        if (! haveFormat || ! haveData)
            return refuse (haveFormat ? "no data chunk" : "no format chunk");

        return accept (dataBytes);
    }

    AudioFileVerdict aiff()
    {
        Byte head[12];

        if (! readAt (0, head, 12) || ! isId (head, "FORM") || ! (isId (head + 8, "AIFF") || isId (head + 8, "AIFC")))
            return notAudio ("not a FORM AIFF file");

        const auto formSize = be32 (head + 4);

        if (formSize > (juce::uint32) std::numeric_limits<juce::int32>::max())
            return refuse ("FORM size out of range");

        const auto formEnd = 8 + (juce::int64) formSize;
        bool haveFormat = false, haveData = false;
        juce::int64 dataBytes = 0, declaredFrames = 0;
        juce::int64 pos = 12;

        while (pos < formEnd && pos + 8 <= length)
        {
            Chunk chunk;

            if (! nextChunk (pos, true, chunk) || ! inFile (chunk))
                return verdict;

            if (isId (chunk.id, "COMM"))
            {
                if (haveFormat)
                    return refuse ("a second format chunk");

                if (! aiffFormat (chunk, declaredFrames))
                    return verdict;

                haveFormat = true;
            }
            else if (isId (chunk.id, "SSND"))
            {
                if (haveData)
                    return refuse ("a second data chunk");

                Byte fields[4];

                if (chunk.size < 8 || ! readAt (chunk.start, fields, 4) || be32 (fields) > (juce::uint32) chunk.size - 8)
                    return refuse ("sound data offset outside its chunk");

                haveData = true;
                dataBytes = chunk.size - 8 - be32 (fields);
            }
            else if (isId (chunk.id, "FVER"))
            {
                Byte version[4];

                // The reader stops at any other version, short of the chunks after it.
                if (chunk.size < 4 || ! readAt (chunk.start, version, 4)
                    || (be32 (version) != 0 && be32 (version) != 0xa2805140))
                    return refuse ("an unknown AIFC version");
            }
            else
            {
                hide (chunk);
            }

            // Chunks start at even positions, as the reader finds them.
            const auto end = chunk.start + chunk.size;
            pos = end + (end & 1);
        }

        if (! haveFormat || ! haveData)
            return refuse (haveFormat ? "no sound data chunk" : "no common chunk");

        // The reader takes the smaller of the declared frames and those the data chunk holds.
        return accept (std::min (dataBytes, declaredFrames * bytesPerFrame()));
    }

private:
    struct Chunk
    {
        Byte id[4] {};
        juce::int64 start = 0;  // of the chunk's data, after its header
        juce::int64 size = 0;
    };

    bool readAt (juce::int64 position, void* into, int count)
    {
        return position >= 0 && position + count <= length && stream.setPosition (position)
               && stream.read (into, count) == count;
    }

    bool fail (AudioFileCheck check, const juce::String& reason)
    {
        verdict.check = check;
        verdict.reason = reason;
        return false;
    }

    AudioFileVerdict refuse (const juce::String& reason)
    {
        fail (AudioFileCheck::unsendable, reason);
        return verdict;
    }

    AudioFileVerdict notAudio (const juce::String& reason)
    {
        fail (AudioFileCheck::notAudio, reason);
        return verdict;
    }

    AudioFileVerdict accept (juce::int64 dataBytes)
    {
        verdict.check = AudioFileCheck::ok;
        verdict.reason = {};
        verdict.header.frames = dataBytes / bytesPerFrame();
        return verdict;
    }

    int bytesPerFrame() const noexcept { return verdict.header.channels * verdict.header.bitsPerSample / 8; }

    static bool isAnyOf (const Byte* id, std::initializer_list<const char*> names) noexcept
    {
        for (const auto* name : names)
            if (isId (id, name))
                return true;

        return false;
    }

    bool nextChunk (juce::int64 pos, bool bigEndian, Chunk& chunk)
    {
        if (++chunks > maxChunks)
            return fail (AudioFileCheck::unsendable, "more than " + juce::String (maxChunks) + " chunks");

        Byte header[8];

        if (! readAt (pos, header, 8))
            return fail (AudioFileCheck::unreadable, "could not be read");

        std::memcpy (chunk.id, header, 4);
        chunk.start = pos + 8;
        chunk.size = (juce::int64) (bigEndian ? be32 (header + 4) : le32 (header + 4));
        return true;
    }

    // The chunk's data within the file; only its pad byte may be missing at the very end.
    bool inFile (const Chunk& chunk)
    {
        if (chunk.size > length - chunk.start)
            return fail (AudioFileCheck::unsendable, "chunk " + nameOf (chunk.id) + " runs past the end of the file");

        return true;
    }

    bool sampleFormat (int channels, juce::uint32 rate, int bits, bool floatingPoint)
    {
        if (channels < 1 || channels > 2)
            return fail (AudioFileCheck::unsendable, juce::String (channels) + " channels");

        if (! encoderTakesRate (rate))
            return fail (AudioFileCheck::unsendable, "sample rate " + juce::String (rate));

        if ((bits != 8 && bits != 16 && bits != 24 && bits != 32) || (floatingPoint && bits != 32))
            return fail (AudioFileCheck::unsendable, juce::String (bits) + " bits per sample"
                                                         + (floatingPoint ? " (floating point)" : ""));

        verdict.header = { channels, bits, floatingPoint, (double) rate, 0 };
        return true;
    }

    bool wavFormat (const Chunk& chunk)
    {
        Byte fields[40] {};

        if (chunk.size < 16 || ! readAt (chunk.start, fields, (int) std::min<juce::int64> (chunk.size, 40)))
            return fail (AudioFileCheck::unsendable, "format chunk too short");

        const auto tag = le16 (fields);
        bool floatingPoint = tag == 3;

        if (tag == 0xfffe)
        {
            if (chunk.size < 40)
                return fail (AudioFileCheck::unsendable, "extensible format chunk too short");

            const Subformat* found = nullptr;

            for (const auto& subformat : subformats)
                if (le32 (fields + 24) == subformat.first && std::memcmp (fields + 28, subformat.middle, 4) == 0
                    && std::memcmp (fields + 32, subformat.last, 8) == 0)
                    found = &subformat;

            if (found == nullptr)
                return fail (AudioFileCheck::unsendable, "unsupported extensible subformat");

            floatingPoint = found->floatingPoint;
        }
        else if (tag != 1 && tag != 3)
        {
            return fail (AudioFileCheck::unsendable, "unsupported sample format " + juce::String (tag));
        }

        return sampleFormat ((int) le16 (fields + 2), le32 (fields + 4), (int) le16 (fields + 14), floatingPoint);
    }

    bool aiffFormat (const Chunk& chunk, juce::int64& declaredFrames)
    {
        Byte fields[22];

        // A chunk longer than the plain 18 bytes carries a compression type.
        if (chunk.size < 18 || (chunk.size > 18 && chunk.size < 22)
            || ! readAt (chunk.start, fields, chunk.size > 18 ? 22 : 18))
            return fail (AudioFileCheck::unsendable, "common chunk too short");

        bool floatingPoint = false;

        if (chunk.size > 18)
        {
            const auto* type = fields + 18;

            if (isAnyOf (type, { "fl32", "FL32" }))
                floatingPoint = true;
            else if (! isAnyOf (type, { "NONE", "twos", "sowt" }))
                return fail (AudioFileCheck::unsendable, "compression " + nameOf (type));
        }

        const auto frames = be32 (fields + 2);

        if (frames > (juce::uint32) std::numeric_limits<juce::int32>::max())
            return fail (AudioFileCheck::unsendable, "frame count out of range");

        declaredFrames = (juce::int64) frames;

        // The rate is an 80-bit extended number; the reader takes whole numbers up to 2^29
        // with a plain exponent.
        const auto* rate = fields + 8;

        if (rate[0] != 0x40 || rate[1] > 0x1c)
            return fail (AudioFileCheck::unsendable, "sample rate out of range");

        const auto wholeRate = be32 (rate + 2) >> (16414 - be16 (rate));
        return sampleFormat ((int) be16 (fields), wholeRate, (int) be16 (fields + 6), floatingPoint);
    }

    // The chunk reaches the reader as filler (its id replaced), which it skips.
    void hide (const Chunk& chunk)
    {
        hidden.push_back (chunk.start - 8);
    }

    juce::InputStream& stream;
    const juce::int64 length;
    int chunks = 0;
    AudioFileVerdict verdict;
    std::vector<juce::int64> hidden;   // positions of the hidden chunks' ids, in order
};

AudioFileVerdict checkAndFindHidden (juce::InputStream& stream, AudioFileKind kind, std::vector<juce::int64>& hidden)
{
    const auto length = stream.getTotalLength();

    if (length < 0)
    {
        AudioFileVerdict unknown;
        unknown.reason = "length unknown";
        return unknown;
    }

    HeaderCheck check (stream, length);
    auto verdict = kind == AudioFileKind::wav ? check.wav() : check.aiff();
    hidden = check.getHidden();
    return verdict;
}

// The checked file as the reader sees it: the ids of the hidden chunks read as "JUNK", which
// both readers skip, so none of the toolkit's metadata parsers ever runs on a user's file (they
// allocate whatever a chunk declares, parse its XML with the toolkit's own parser, and one reads
// past its buffer). Everything else reads as it is.
class HidingStream : public juce::InputStream
{
public:
    HidingStream (std::unique_ptr<juce::InputStream> sourceIn, std::vector<juce::int64> hiddenIds)
        : source (std::move (sourceIn)), hidden (std::move (hiddenIds))
    {
    }

    juce::int64 getTotalLength() override { return source->getTotalLength(); }
    bool isExhausted() override { return source->isExhausted(); }
    juce::int64 getPosition() override { return source->getPosition(); }
    bool setPosition (juce::int64 position) override { return source->setPosition (position); }

    int read (void* destination, int maxBytes) override
    {
        const auto start = source->getPosition();
        const auto count = source->read (destination, maxBytes);

        if (count <= 0)
            return count;

        // The ids that overlap what was read, in position order.
        auto* bytes = static_cast<char*> (destination);
        const auto end = start + count;

        for (auto it = std::lower_bound (hidden.begin(), hidden.end(), start - 3); it != hidden.end() && *it < end; ++it)
            for (int i = 0; i < 4; ++i)
                if (*it + i >= start && *it + i < end)
                    bytes[*it + i - start] = filler[i];

        return count;
    }

private:
    static constexpr char filler[4] = { 'J', 'U', 'N', 'K' };

    std::unique_ptr<juce::InputStream> source;
    const std::vector<juce::int64> hidden;
};

// A regular file read through its own descriptor, opened so that the open cannot wait; its reads
// then wait as any file's do. Its length is the one it had at the open; the stream reads no
// further, and a read within it that comes back short (the file was cut meanwhile) sets the
// shared flag. Reads go by position (pread), so nothing else moves under them.
class PlainFileStream : public juce::InputStream
{
public:
    // The open file, or null with the reason: not a regular file, or it could not be opened.
    static std::unique_ptr<PlainFileStream> open (const juce::File& file, AudioFileVerdict& refused)
    {
        const auto path = file.getFullPathName().toRawUTF8();
        struct stat info {};

        // The look before the open: a FIFO would hold a plain open until a writer came.
        if (::stat (path, &info) != 0)
            return nullptr;

        if (! S_ISREG (info.st_mode))
            return refuse (refused);

        const int fd = ::open (path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

        if (fd < 0)
            return nullptr;

        // What was opened is what counts: the name may have been given to something else since.
        if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
        {
            ::close (fd);
            return refuse (refused);
        }

        // The open may not wait, the reads must: a read that came back with EAGAIN would be
        // taken for a file cut short.
        const int flags = ::fcntl (fd, F_GETFL);

        if (flags < 0 || ::fcntl (fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        {
            ::close (fd);
            return nullptr;
        }

        return std::unique_ptr<PlainFileStream> (new PlainFileStream (fd, (juce::int64) info.st_size));
    }

    ~PlainFileStream() override { ::close (fd); }

    std::shared_ptr<const std::atomic<bool>> getCutFlag() const { return cut; }

    juce::int64 getTotalLength() override { return length; }
    bool isExhausted() override { return position >= length; }
    juce::int64 getPosition() override { return position; }

    bool setPosition (juce::int64 newPosition) override
    {
        position = juce::jlimit ((juce::int64) 0, length, newPosition);
        return true;
    }

    int read (void* destination, int maxBytes) override
    {
        const auto wanted = (int) std::min<juce::int64> (std::max (0, maxBytes), length - position);
        int done = 0;

        while (done < wanted)
        {
            const auto got = ::pread (fd, static_cast<char*> (destination) + done, (size_t) (wanted - done),
                                      (off_t) (position + done));

            if (got < 0 && errno == EINTR)
                continue;

            if (got <= 0)
                break;

            done += (int) got;
        }

        if (done < wanted)
            cut->store (true);

        position += done;
        return done;
    }

private:
    PlainFileStream (int descriptor, juce::int64 size) : fd (descriptor), length (size) {}

    static std::unique_ptr<PlainFileStream> refuse (AudioFileVerdict& refused)
    {
        refused.check = AudioFileCheck::unsendable;
        refused.reason = "not a plain file";
        return nullptr;
    }

    const int fd;
    const juce::int64 length;
    juce::int64 position = 0;
    std::shared_ptr<std::atomic<bool>> cut = std::make_shared<std::atomic<bool>> (false);
};
} // namespace

bool encoderTakesRate (juce::uint32 rate) noexcept
{
    return rate >= 1 && (rate < 65536 || (rate <= 655350 && rate % 10 == 0));
}

bool existsAsSource (const juce::File& file)
{
    const auto path = file.getFullPathName();
    struct stat target {}, entry {};

    return path.isNotEmpty() && ::stat (path.toRawUTF8(), &target) == 0 && ::lstat (path.toRawUTF8(), &entry) == 0
        && ! S_ISDIR (entry.st_mode);
}

AudioFileKind kindOf (const juce::File& file)
{
    return file.getFileName().toLowerCase().endsWith (".wav") ? AudioFileKind::wav : AudioFileKind::aiff;
}

AudioFileVerdict checkAudioHeader (juce::InputStream& stream, AudioFileKind kind)
{
    std::vector<juce::int64> hidden;
    return checkAndFindHidden (stream, kind, hidden);
}

OpenedAudioFile openAudioStream (std::unique_ptr<juce::InputStream> stream, AudioFileKind kind)
{
    OpenedAudioFile opened;

    if (stream == nullptr)
        return opened;

    std::vector<juce::int64> hidden;
    opened.verdict = checkAndFindHidden (*stream, kind, hidden);

    if (opened.verdict.check != AudioFileCheck::ok || ! stream->setPosition (0))
        return opened;

    std::unique_ptr<juce::AudioFormat> format;

    if (kind == AudioFileKind::wav)
        format = std::make_unique<juce::WavAudioFormat>();
    else
        format = std::make_unique<juce::AiffAudioFormat>();

    // The format takes the stream over: the reader owns it, or it is deleted when no reader is made.
    auto* masked = new HidingStream (std::move (stream), std::move (hidden));
    std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (masked, true));
    const auto& header = opened.verdict.header;

    // The reader must have read the header as it was checked, and found all of the audio.
    if (reader == nullptr || (int) reader->numChannels != header.channels
        || (int) reader->bitsPerSample != header.bitsPerSample
        || reader->usesFloatingPointData != header.floatingPoint
        || reader->sampleRate != header.sampleRate
        || reader->lengthInSamples < header.frames)
    {
        opened.verdict.check = AudioFileCheck::unsendable;
        opened.verdict.reason = "the reader did not take the header as checked";
        return opened;
    }

    reader->lengthInSamples = header.frames;
    opened.reader = std::move (reader);
    return opened;
}

OpenedAudioFile openAudioFile (const juce::File& file)
{
    AudioFileVerdict refused;
    auto stream = PlainFileStream::open (file, refused);
    OpenedAudioFile opened;

    if (stream != nullptr)
    {
        auto cut = stream->getCutFlag();
        opened = openAudioStream (std::move (stream), kindOf (file));
        opened.cut = std::move (cut);
    }
    else
    {
        opened.verdict = refused;
    }

    if (opened.reader == nullptr && opened.verdict.check != AudioFileCheck::unreadable)
        tessivox::log ("Offline, audio file refused: " + file.getFileName() + ": " + opened.verdict.reason);

    return opened;
}
} // namespace filestore
