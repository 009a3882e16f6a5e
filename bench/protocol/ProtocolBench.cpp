// The cost of carrying AUDIO envelopes over the link's framing, beside protobuf's own cost for
// the same bytes. Sizes are those of the coded packet (the `data` field): 256 B, 2 KB, 64 KB.
//
//   BareParse           protobuf alone: parse the serialised envelope into a new shared msg_base
//   SerialiseAndParse   protobuf alone: serialise into a kept buffer, then parse as above
//   SerialiseFrameParse the link's path: the framed envelope lands in the frame reader's buffer
//                       (where the socket writes what it receives), in chunks of at most 64 KiB
//                       (the socket's receive buffer), and is parsed in place as above
//
// The framing's overhead is the difference between the last two.

#include "Common/Envelope.h"
#include "core/link/FrameReader.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{
using namespace ClientAudio;

constexpr std::size_t readChunk = 65536; // the socket hands over at most this much at a time

std::shared_ptr<msg_base> audioEnvelope (std::size_t packetBytes)
{
    std::mt19937 random (1234);
    std::string data (packetBytes, '\0');

    for (auto& c : data)
        c = static_cast<char> (random());

    return makeMessage<AUDIO> ([&] (msg_audio& p)
                               {
                                   p.set_chan (1);
                                   p.set_data (data);
                               });
}

void BareParse (benchmark::State& state)
{
    const auto bytes = audioEnvelope (static_cast<std::size_t> (state.range (0)))->SerializeAsString();

    for (auto _ : state)
    {
        auto parsed = std::make_shared<msg_base>();
        benchmark::DoNotOptimize (parsed->ParseFromArray (bytes.data(), static_cast<int> (bytes.size())));
    }

    state.SetBytesProcessed (static_cast<std::int64_t> (state.iterations()) * static_cast<std::int64_t> (bytes.size()));
}

void SerialiseAndParse (benchmark::State& state)
{
    const auto envelope = audioEnvelope (static_cast<std::size_t> (state.range (0)));
    std::vector<std::uint8_t> buffer;

    for (auto _ : state)
    {
        const auto size = envelope->ByteSizeLong();
        buffer.resize (size);
        envelope->SerializeWithCachedSizesToArray (buffer.data());

        auto parsed = std::make_shared<msg_base>();
        benchmark::DoNotOptimize (parsed->ParseFromArray (buffer.data(), static_cast<int> (size)));
    }

    state.SetBytesProcessed (static_cast<std::int64_t> (state.iterations()) * static_cast<std::int64_t> (envelope->ByteSizeLong()));
}

void SerialiseFrameParse (benchmark::State& state)
{
    const auto envelope = audioEnvelope (static_cast<std::size_t> (state.range (0)));
    std::vector<std::uint8_t> frameBytes;
    FrameReader reader;

    auto parse = [] (const std::uint8_t* payload, std::size_t length)
    {
        auto parsed = std::make_shared<msg_base>();
        benchmark::DoNotOptimize (parsed->ParseFromArray (payload, static_cast<int> (length)));
        return true;
    };

    for (auto _ : state)
    {
        const auto size = envelope->ByteSizeLong();
        const auto total = frame::headerSize + size;
        auto space = reader.receiveSpace();

        if (space.size >= total)
        {
            // Serialised where the socket would have put it.
            frame::writeHeader (space.data, static_cast<std::uint32_t> (size));
            envelope->SerializeWithCachedSizesToArray (space.data + frame::headerSize);
            reader.commit (total, parse);
        }
        else
        {
            // The frame reaches past the buffer's end: it arrives in the chunks that fit.
            frameBytes.resize (total);
            frame::writeHeader (frameBytes.data(), static_cast<std::uint32_t> (size));
            envelope->SerializeWithCachedSizesToArray (frameBytes.data() + frame::headerSize);

            for (std::size_t at = 0; at < total;)
            {
                space = reader.receiveSpace();
                const auto n = std::min ({ readChunk, space.size, total - at });
                std::memcpy (space.data, frameBytes.data() + at, n);
                reader.commit (n, parse);
                at += n;
            }
        }
    }

    state.SetBytesProcessed (static_cast<std::int64_t> (state.iterations()) * static_cast<std::int64_t> (envelope->ByteSizeLong()));
}
} // namespace

BENCHMARK (BareParse)->Arg (256)->Arg (2048)->Arg (65536);
BENCHMARK (SerialiseAndParse)->Arg (256)->Arg (2048)->Arg (65536);
BENCHMARK (SerialiseFrameParse)->Arg (256)->Arg (2048)->Arg (65536);

BENCHMARK_MAIN();
