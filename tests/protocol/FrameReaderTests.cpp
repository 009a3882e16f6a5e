// The frame reader on its own: byte streams in, payloads or a fault out, however the stream is
// cut into chunks.

#include "core/link/FrameReader.h"
#include "tests/protocol/AllocationProbe.h"
#include "tests/protocol/Bytes.h"

#include <gtest/gtest.h>

namespace tessivox::test
{
namespace
{
// The length is a parameter of its own, so a test can announce more bytes than it sends, or a
// length that the reader must refuse.
Bytes header (std::uint32_t length)
{
    Bytes bytes (frame::headerSize);
    frame::writeHeader (bytes.data(), length);
    return bytes;
}

Bytes frameOf (const Bytes& payload) { return header (static_cast<std::uint32_t> (payload.size())) + payload; }

// Collects what one run over a stream leaves behind, so that runs with different chunks and
// buffers can be held against the same expectation.
struct Outcome
{
    std::vector<std::string> frames; // as hex
    FrameReader::Status status = FrameReader::Status::ok;
    bool midFrame = false;
};

// Feeds the stream in chunks of `chunk` bytes (0: all at once) to a reader with a buffer of
// `bufferBytes`.
Outcome read (const Bytes& stream, std::size_t chunk, std::size_t bufferBytes = FrameReader::defaultBufferBytes)
{
    FrameReader reader (bufferBytes);
    Outcome outcome;
    std::size_t at = 0;

    // The body runs before the test, so even an empty stream would be fed once.
    do
    {
        // Ten bytes in chunks of 3 are fed as 3, 3, 3 and 1. With chunk 0 the first pass takes
        // everything and the loop ends.
        const auto n = chunk == 0 ? stream.size() : std::min (chunk, stream.size() - at);
        outcome.status = reader.feed (stream.data() + at, n, [&] (const std::uint8_t* data, std::size_t size)
                                      {
                                          // The bytes are copied out as text during the callback,
                                          // because the reader may move or overwrite its buffer
                                          // afterwards.
                                          outcome.frames.push_back (toHex (data, size));
                                          return true;
                                      });
        at += n;
    }
    while (at < stream.size() && outcome.status == FrameReader::Status::ok);

    // Read after the last feed, this tells a stream that ended between frames from one that broke
    // off inside a frame.
    outcome.midFrame = reader.isMidFrame();
    return outcome;
}

TEST (FrameReader, StreamsGiveTheSameFramesHoweverTheyAreCut)
{
    using Status = FrameReader::Status;
    const auto ping = fromHex ("08 0E");
    // At 13 bytes, 21 with its header, this frame fits in neither of the small buffers used below.
    const auto control = fromHex ("08 07 4A 09 08 03 10 05 1D 00 00 00 3F");

    struct Case
    {
        const char* name;
        Bytes stream;
        std::vector<std::string> frames;
        Status status;
        bool midFrame;
    };

    // Several faults come after a good frame, to show that what was delivered before stays
    // delivered. The wrong magic number differs only in its fourth byte (F3 for F2), and the good
    // frame behind it must not come out.
    const Case cases[] = {
        { "one frame", frameOf (ping), { "08 0E" }, Status::ok, false },
        { "several frames back to back", frameOf (ping) + frameOf (control) + frameOf (ping),
          { "08 0E", toHex (control), "08 0E" }, Status::ok, false },
        { "a length of 0 delivers nothing", header (0) + frameOf (ping), { "08 0E" }, Status::ok, false },
        { "a negative length delivers nothing", header (0xFFFFFFFFu) + frameOf (ping), { "08 0E" }, Status::ok, false },
        { "a header alone is a frame begun", frameOf (ping) + header (5), { "08 0E" }, Status::ok, true },
        { "part of a header is a frame begun", fromHex ("2C 9E B4"), {}, Status::ok, true },
        { "a payload cut short", header (20) + control, {}, Status::ok, true },
        { "a wrong magic number", frameOf (ping) + fromHex ("2C 9E B4 F3 02 00 00 00 08 0E") + frameOf (ping),
          { "08 0E" }, Status::badMagic, false },
        { "bytes ahead of the first header", fromHex ("00") + frameOf (ping), {}, Status::badMagic, false },
        { "a length one above the limit", frameOf (ping) + header (frame::maxPayloadBytes + 1) + ping,
          { "08 0E" }, Status::lengthAboveLimit, false },
        { "a length of 2^31 - 1", header (0x7FFFFFFFu) + ping, {}, Status::lengthAboveLimit, false },
    };

    // Small buffers make frames reach past their end: moved to the front, or the buffer grown.
    for (auto& c : cases)
    {
        // 8 bytes hold just a header, and 19 are two short of the 21-byte control frame.
        for (std::size_t bufferBytes : { FrameReader::defaultBufferBytes, std::size_t { 8 }, std::size_t { 19 } })
        {
            // Chunks of 1 cut at every position, chunks of 3 cut across the 8-byte header, and the
            // first chunk of 9 ends one byte into the payload.
            for (std::size_t chunk : { 0u, 1u, 3u, 9u })
            {
                SCOPED_TRACE (std::string (c.name) + ", buffer of " + std::to_string (bufferBytes)
                              + ", chunks of " + std::to_string (chunk));
                const auto outcome = read (c.stream, chunk, bufferBytes);
                EXPECT_EQ (outcome.frames, c.frames);
                EXPECT_EQ (outcome.status, c.status);
                EXPECT_EQ (outcome.midFrame, c.midFrame);
            }
        }
    }
}

TEST (FrameReader, AFaultOrAStopEndsTheStream)
{
    FrameReader reader;
    int delivered = 0;
    // Returning false asks the reader to stop, but the frame in hand has already been counted, so
    // delivered reaches 2 and not 1.
    auto count = [&] (const std::uint8_t*, std::size_t)
    {
        ++delivered;
        return delivered < 2; // the second frame asks to stop
    };

    const auto frames = frameOf (fromHex ("08 0E")) + frameOf (fromHex ("08 1B")) + frameOf (fromHex ("08 0E"));
    EXPECT_EQ (reader.feed (frames.data(), frames.size(), count), FrameReader::Status::stopped);
    EXPECT_EQ (delivered, 2);

    // Nothing more is taken until the reader is reset.
    EXPECT_EQ (reader.feed (frames.data(), frames.size(), count), FrameReader::Status::stopped);
    EXPECT_EQ (delivered, 2);

    reader.reset();
    // From -10 the three frames count up to -9, -8 and -7. All are below 2, so the callback never
    // asks to stop, and -7 proves that all three were delivered.
    delivered = -10;
    EXPECT_EQ (reader.feed (frames.data(), frames.size(), count), FrameReader::Status::ok);
    EXPECT_EQ (delivered, -7);
}

TEST (FrameReader, AnnouncedLengthsCostMemoryOnlyAsTheirBytesArrive)
{
    auto ignore = [] (const std::uint8_t*, std::size_t) { return true; };

    // Refused outright: nothing is allocated for it.
    {
        FrameReader reader;
        const auto tooLong = header (0x7FFFFFF0u);
        // The reader and the header are built before the reset, as their own allocations would
        // otherwise be counted.
        allocationProbe::reset();
        EXPECT_EQ (reader.feed (tooLong.data(), tooLong.size(), ignore), FrameReader::Status::lengthAboveLimit);
        EXPECT_EQ (reader.getLastAnnouncedLength(), 0x7FFFFFF0u);
        // The probe sees all threads, so 0 means that no memory was requested anywhere during the
        // feed, not even for the refused length.
        EXPECT_EQ (allocationProbe::largest(), 0u);
    }

    // The longest length accepted, with only some of it sent: the buffer grows with what
    // arrives, to no more than twice that.
    {
        FrameReader reader (1024);
        const auto begun = header (frame::maxPayloadBytes);
        EXPECT_EQ (reader.feed (begun.data(), begun.size(), ignore), FrameReader::Status::ok);

        // A hundred of these make 100,000 payload bytes. With the 8-byte header, 100,008 bytes
        // have arrived, well short of the announced length.
        const Bytes chunk (1000, 0x55);

        for (int i = 0; i < 100; ++i)
            reader.feed (chunk.data(), chunk.size(), ignore);

        EXPECT_TRUE (reader.isMidFrame());
        // A payload is delivered in one piece, so the whole part received so far has to be held.
        EXPECT_GT (reader.getCapacity(), 100'000u);
        // Twice 100,008 plus the 1024 at the start is 201,040. A buffer sized by the announced
        // length instead of the received bytes would go past this.
        EXPECT_LE (reader.getCapacity(), 2 * 100'008u + 1024u);
    }

    // A frame longer than the buffer grows it; once it is delivered the buffer shrinks back.
    {
        FrameReader reader (64);
        const auto longFrame = frameOf (Bytes (10'000, 0x42)) + frameOf (fromHex ("08 0E"));
        std::vector<std::size_t> sizes;

        // The long frame ends at byte 10,008, and the chunk from 10,003 to 10,009 holds its last 5
        // bytes and the first 2 of the next header. Those 2 must survive the delivery and the
        // shrinking.
        for (std::size_t at = 0; at < longFrame.size(); at += 7)
            reader.feed (longFrame.data() + at, std::min<std::size_t> (7, longFrame.size() - at),
                         [&] (const std::uint8_t*, std::size_t size)
                         {
                             sizes.push_back (size);
                             return true;
                         });

        EXPECT_EQ (sizes, (std::vector<std::size_t> { 10'000, 2 }));
        // The capacity is read after this call, so a shrink that happens only when space is
        // requested passes as well.
        EXPECT_LE (reader.receiveSpace().size, 64u);
        EXPECT_EQ (reader.getCapacity(), 64u);
    }
}

} // namespace
} // namespace tessivox::test
