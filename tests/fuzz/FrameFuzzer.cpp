// libFuzzer target: arbitrary bytes through the frame reader and the envelope parser.
//
// Input: one byte choosing how the stream is cut (low four bits: 0 all at once, else chunks of
// that many bytes) and how small the reader's buffer is (high four bits: 8 bytes << n, so that
// frames reach past its end), then the stream. Checks that
//   - the reader finds the same frames, fault and end state however the stream is cut, and
//     whatever its buffer size;
//   - no frame is longer than the limit;
//   - every payload (and the raw input itself) that parses as msg_base serialises to bytes that
//     parse again and serialise to the same bytes.
// The sanitizers catch memory errors, leaks and undefined behaviour on the way.

#include "Common/ClientAudioIntf.pb.h"
#include "core/link/FrameReader.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
struct Outcome
{
    std::vector<std::string> frames;
    FrameReader::Status status = FrameReader::Status::ok;
    bool midFrame = false;
};

Outcome read (const std::uint8_t* data, std::size_t size, std::size_t chunk, std::size_t bufferBytes)
{
    FrameReader reader (bufferBytes);
    Outcome outcome;
    std::size_t at = 0;

    while (at < size && outcome.status == FrameReader::Status::ok)
    {
        const auto n = chunk == 0 ? size : std::min (chunk, size - at);
        outcome.status = reader.feed (data + at, n, [&] (const std::uint8_t* frame, std::size_t length)
                                      {
                                          outcome.frames.emplace_back (reinterpret_cast<const char*> (frame), length);
                                          return true;
                                      });
        at += n;
    }

    outcome.midFrame = reader.isMidFrame();
    return outcome;
}

void check (bool condition)
{
    if (! condition)
        std::abort();
}

void parseAndRoundTrip (const std::string& bytes)
{
    ClientAudio::msg_base envelope;

    if (! envelope.ParseFromString (bytes))
        return;

    const auto once = envelope.SerializeAsString();
    check (once.size() == envelope.ByteSizeLong());

    ClientAudio::msg_base again;
    check (again.ParseFromString (once));
    check (again.SerializeAsString() == once);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;

    const std::size_t chunk = data[0] & 15u;
    const std::size_t bufferBytes = std::size_t { 8 } << (data[0] >> 4);
    ++data;
    --size;

    // Inputs are at most a few kilobytes: a buffer of 8 KiB holds any of them whole.
    const auto whole = read (data, size, 0, 8192);
    const auto cut = read (data, size, chunk, bufferBytes);

    check (whole.frames == cut.frames);
    check (whole.status == cut.status);
    check (whole.midFrame == cut.midFrame);

    for (auto& f : whole.frames)
    {
        check (f.size() <= frame::maxPayloadBytes);
        parseAndRoundTrip (f);
    }

    parseAndRoundTrip (std::string (reinterpret_cast<const char*> (data), size));
    return 0;
}
