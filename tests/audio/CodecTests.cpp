/*
 * Runs samples through the encoder and decoder of a Codec and compares what returns with what went
 * in. FLAC must give back exact values, while for Opus the packet counts and decoded lengths are
 * checked. Packets gather in a PacketList across encode calls, whereas a decode call replaces the
 * contents of its output vector. Where damage or start-up matters, a second Codec receives, so its
 * decoder has seen nothing but what the test feeds it. Wrong arguments and oversized calls are
 * checked by their exception text.
 */
#include "core/audio/Codec.h"
#include "core/audio/FlacCodec.h"
#include "core/audio/OpusCodec.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>

namespace
{
// Samples that are exact at the given bit depth, so a lossless round trip must return them bit
// for bit: a loud sine with noise on top, clipped to the integer range.
std::vector<float> exactSignal (int bits, int count, unsigned seed)
{
    const double scale = bits == 16 ? 32768.0 : 8388608.0;
    std::mt19937 rng (seed);
    std::uniform_int_distribution<int> noise (-2000, 2000);
    std::vector<float> out ((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        const double v = std::round (0.8 * scale * std::sin (i * 0.013)) + noise (rng);
        // The scale is a power of two and a 24-bit code fits a float's significand, so the
        // division and the cast lose nothing. The top is scale - 1 because +1.0 has no integer
        // code: at 16 bits the largest value is 32767 / 32768.
        out[(size_t) i] = (float) (std::clamp (v, -scale, scale - 1.0) / scale);
    }
    return out;
}

// Turns a throw into text that can be compared. A call that does not throw gives "(no error)",
// which matches no expected message; an exception of another type passes through and fails the
// test.
std::string errorText (const std::function<void()>& f)
{
    try
    {
        f();
    }
    catch (const std::runtime_error& e)
    {
        return e.what();
    }
    return "(no error)";
}
} // namespace

//==============================================================================
class FlacRoundTrip : public ::testing::TestWithParam<std::tuple<int, double>>
{
};

TEST_P (FlacRoundTrip, EveryFrameIsBitExact)
{
    const auto [bits, rate] = GetParam();
    const int frame = bits == 16 ? 860 : 540;
    const int frames = 200;
    // The extra sample pushes out the last frame, which the encoder holds until more input
    // follows: 860 * 200 + 1 = 172001 samples give 200 packets at 16 bits.
    const auto input = exactSignal (bits, frame * frames + 1, (unsigned) rate);

    Codec encoderSide (rate, Codec::flac, bits, 512001);
    PacketList packets;
    // Uneven calls: frames must not depend on how the samples were handed over.
    for (int pos = 0, step = 1; pos < (int) input.size(); step = step * 7 % 1999 + 1)
    {
        // The step runs 1, 8, 57, 400, 802, 1617 and stays within 1 to 1999, so calls end inside a
        // frame or span several. The last call is cut to the samples left.
        const int n = std::min (step, (int) input.size() - pos);
        encoderSide.encoder->encode (input.data() + pos, n, packets);
        pos += n;
    }
    ASSERT_EQ ((int) packets.size(), frames);

    Codec decoderSide (rate, Codec::flac, bits, 512001);
    std::vector<float> decoded;
    std::vector<double> decodedDouble;
    for (int k = 0; k < frames; ++k)
    {
        // One packet must give exactly one frame, so sample i of packet k is input sample k *
        // frame + i.
        decoderSide.decoder->decode (packets[(size_t) k]->data(), (int) packets[(size_t) k]->size(), decoded);
        ASSERT_EQ ((int) decoded.size(), frame) << "packet " << k;
        for (int i = 0; i < frame; ++i)
            ASSERT_EQ (decoded[(size_t) i], input[(size_t) (k * frame + i)]) << "packet " << k << " sample " << i;
    }

    // The double form gives the same values, widened.
    decoderSide.decoder->decode (packets[0]->data(), (int) packets[0]->size(), decodedDouble);
    // Packet 0 is decoded again after packet 199, so this also needs a frame to decode regardless
    // of what came before it.
    ASSERT_EQ ((int) decodedDouble.size(), frame);
    for (int i = 0; i < frame; ++i)
        ASSERT_EQ (decodedDouble[(size_t) i], (double) input[(size_t) i]);
}

INSTANTIATE_TEST_SUITE_P (BitsAndRates, FlacRoundTrip,
                          ::testing::Combine (::testing::Values (16, 24),
                                              ::testing::Values (44100.0, 48000.0, 88200.0, 96000.0)));

//==============================================================================
TEST (FlacCodec, PacketsComeWithTheSampleAfterAFrame)
{
    for (const int bits : { 16, 24 })
    {
        SCOPED_TRACE (bits);
        const int frame = bits == 16 ? 860 : 540;
        Codec codec (48000.0, Codec::flac, bits, 512001);
        // 0.25 is a whole code at both depths, 8192 at 16 bits and 2097152 at 24, so the decoded
        // value can be compared with ==.
        const std::vector<double> samples ((size_t) (2 * frame + 1), 0.25);
        PacketList packets;

        codec.encoder->encode (samples.data(), 0, packets);
        EXPECT_TRUE (packets.empty());
        codec.encoder->encode (samples.data(), frame, packets);
        EXPECT_TRUE (packets.empty());
        codec.encoder->encode (samples.data(), 1, packets);
        ASSERT_EQ (packets.size(), 1u);

        std::vector<double> decoded;
        codec.decoder->decode (packets[0]->data(), (int) packets[0]->size(), decoded);
        ASSERT_EQ ((int) decoded.size(), frame);
        EXPECT_EQ (decoded[0], 0.25);
    }
}

TEST (FlacCodec, EncodeCallLimit)
{
    tessivox::test::LogCapture log;
    Codec codec (48000.0, Codec::flac, 24, 512001);
    // One sample longer than the limit, so the refused calls below still point at memory that
    // exists.
    std::vector<float> floats ((size_t) FlacEncoder::maxSamples + 1, 0.0f);
    std::vector<double> doubles (floats.size(), 0.0);
    PacketList packets;

    EXPECT_EQ (codec.encoder->maxSamplesPerCall(), 288000);
    codec.encoder->encode (floats.data(), 288000, packets);
    // 287999 / 540 gives 533 packets, which cover 287820 samples; 180 stay in the encoder.
    EXPECT_EQ ((int) packets.size(), (288000 - 1) / 540);   // the last frame waits for one more sample

    EXPECT_EQ (errorText ([&] { codec.encoder->encode (floats.data(), 288001, packets); }),
               "FLAC encoder received too many samples ");
    EXPECT_TRUE (log.contains (" ERROR exception - Invalid Number of encode #1 samples is 288001"));

    // The double overload has a text of its own, without the space at the end, and logs as #2; the
    // comparison is exact.
    EXPECT_EQ (errorText ([&] { codec.encoder->encode (doubles.data(), 288001, packets); }),
               "FLAC encoder received too many samples");
    EXPECT_TRUE (log.contains (" ERROR exception - Invalid Number of encode #2 samples is 288001"));

    // The encoder is still usable afterwards.
    packets.clear();
    // One packet comes out whether or not the 180 samples from before are still held: 541 and 721
    // samples both fill one frame and begin a second.
    codec.encoder->encode (floats.data(), 541, packets);
    EXPECT_EQ (packets.size(), 1u);
}

TEST (Codec, ConstructionErrors)
{
    struct Case
    {
        double rate;
        int type, bits, bitrate;
        const char* text;
    };
    const Case cases[] = {
        { 48000.0, 2, 24, 512001, "unknown codec" },
        { 48000.0, -1, 24, 512001, "unknown codec" },
        { 48000.0, 0, 20, 512001, "FLAC encoder invalid bit depth" },
        { 48000.0, 0, 8, 512001, "FLAC encoder invalid bit depth" },
        { 0.0, 0, 24, 512001, "FLAC encoder init failed" },
        { 44100.0, 1, 24, 128000, "OPUS, initialization error: invalid argument" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (errorText ([&] { Codec (c.rate, c.type, c.bits, c.bitrate); }), c.text);

    // The table's FLAC errors come from the encoder, so the decoders are built alone here to reach
    // their own checks.
    EXPECT_EQ (errorText ([] { FlacDecoder d (20); }), "FLAC decoder invalid bit depth");
    EXPECT_EQ (errorText ([] { OpusDec d (22050.5); }), "OPUS, initialization error: invalid argument");
}

TEST (FlacCodec, DecoderRecoversAfterDamagedPackets)
{
    tessivox::test::LogCapture log;
    const auto input = exactSignal (24, 540 * 8 + 1, 7);
    Codec codec (48000.0, Codec::flac, 24, 512001);
    PacketList packets;
    codec.encoder->encode (input.data(), (int) input.size(), packets);
    ASSERT_EQ (packets.size(), 8u);

    auto corrupt = *packets[1];
    corrupt[corrupt.size() / 2] ^= 0x5a;             // bad CRC
    std::vector<uint8_t> truncated (packets[2]->begin(), packets[2]->begin() + 20);
    std::vector<uint8_t> garbage (300, 0xff);
    auto withTail = *packets[3];
    withTail.insert (withTail.end(), { 0xff, 0xf8, 0x12, 0x34 });   // a false frame start after the frame

    Codec receiver (48000.0, Codec::flac, 24, 512001);
    std::vector<float> out;
    // The ASSERTs in here leave the lambda, not the test, so the steps after a failed packet still
    // run.
    const auto expectPacket = [&] (int k)
    {
        receiver.decoder->decode (packets[(size_t) k]->data(), (int) packets[(size_t) k]->size(), out);
        ASSERT_EQ (out.size(), 540u);
        for (int i = 0; i < 540; ++i)
            ASSERT_EQ (out[(size_t) i], input[(size_t) (k * 540 + i)]);
    };

    // The damage count belongs to FlacDecoder, so the decoder is cast to that type to read it.
    auto* flac = dynamic_cast<FlacDecoder*> (receiver.decoder.get());
    ASSERT_NE (flac, nullptr);

    expectPacket (0);

    // Each damaged packet is counted once; good ones, an empty one and a good frame with bytes
    // after it are not.
    receiver.decoder->decode (corrupt.data(), (int) corrupt.size(), out);
    EXPECT_TRUE (out.empty() || out.size() == 540u);   // libFLAC may hand silence for a frame with a bad CRC
    for (auto s : out)
        EXPECT_EQ (s, 0.0f);
    EXPECT_EQ (flac->getDamagedPacketCount(), 1u);
    // A good packet straight after the damaged one must be exact at once, with nothing left over
    // from the bad bytes.
    expectPacket (2);

    receiver.decoder->decode (truncated.data(), (int) truncated.size(), out);
    EXPECT_TRUE (out.empty());
    EXPECT_EQ (flac->getDamagedPacketCount(), 2u);
    receiver.decoder->decode (garbage.data(), (int) garbage.size(), out);
    EXPECT_TRUE (out.empty());
    EXPECT_EQ (flac->getDamagedPacketCount(), 3u);
    receiver.decoder->decode (nullptr, 0, out);
    EXPECT_TRUE (out.empty());
    expectPacket (4);

    receiver.decoder->decode (withTail.data(), (int) withTail.size(), out);
    EXPECT_EQ (out.size(), 540u);
    // The four tail bytes must not be joined to this packet, though they begin like a frame;
    // otherwise its samples would be wrong or missing.
    expectPacket (5);
    expectPacket (7);   // a lost packet does not matter either

    // The three are the corrupt, the truncated and the garbage packet.
    EXPECT_EQ (flac->getDamagedPacketCount(), 3u);
    EXPECT_TRUE (log.contains (" FLAC decoder, damaged packet skipped, count: 1"));
    EXPECT_FALSE (log.contains (" FLAC decoder, damaged packet skipped, count: 2")) << "logged at the first and every 1000th";
}

TEST (FlacCodec, RandomBytesNeverDecodeOutsideTheRange)
{
    // The fixed seed repeats the same bytes on every run, and one receiver takes all 2000 packets,
    // so state left by one meets the next.
    std::mt19937 rng (11);
    Codec receiver (96000.0, Codec::flac, 16, 512001);
    std::vector<float> out;
    std::vector<uint8_t> bytes;

    for (int n = 0; n < 2000; ++n)
    {
        bytes.resize ((size_t) (1 + rng() % 3000));
        for (auto& b : bytes)
            b = (uint8_t) rng();
        if (n % 2 == 0)
        {
            bytes[0] = 0xff;   // a frame sync, so libFLAC parses the rest as a header
            bytes[1] = 0xf8;
        }
        receiver.decoder->decode (bytes.data(), (int) bytes.size(), out);
        // Noise may decode to nothing, and then there is nothing to check. The upper bound is open
        // because the largest 16-bit value is 32767 / 32768.
        for (auto s : out)
            ASSERT_TRUE (s >= -1.0f && s < 1.0f);
    }
}

//==============================================================================
TEST (OpusCodec, PacketCountsAndFirstDecodeLength)
{
    Codec codec (48000.0, Codec::opus, 24, 128000);
    EXPECT_EQ (codec.encoder->maxSamplesPerCall(), 5760);

    std::vector<float> samples (1920);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.5f * (float) std::sin ((double) i * 0.05);

    PacketList packets;
    codec.encoder->encode (samples.data(), 0, packets);
    codec.encoder->encode (samples.data(), 959, packets);
    EXPECT_TRUE (packets.empty());
    // Opus sends a frame as soon as its 960 samples are there, 959 + 1 here, without waiting for
    // one more as FLAC does.
    codec.encoder->encode (samples.data(), 1, packets);
    EXPECT_EQ (packets.size(), 1u);
    codec.encoder->encode (samples.data(), 1920, packets);
    EXPECT_EQ (packets.size(), 3u);

    const std::vector<double> doubles (1920, 0.1);
    // The list is not cleared between calls, so these two frames, given as doubles, raise the
    // count from 3 to 5.
    codec.encoder->encode (doubles.data(), 1920, packets);
    EXPECT_EQ (packets.size(), 5u);

    Codec receiver (48000.0, Codec::opus, 24, 128000);
    std::vector<float> out;
    const std::vector<uint8_t> junk { 0x03, 0xff };   // code 3 packet without its frame count byte
    receiver.decoder->decode (junk.data(), (int) junk.size(), out);
    EXPECT_TRUE (out.empty());   // and the skip count is untouched

    receiver.decoder->decode (packets[0]->data(), (int) packets[0]->size(), out);
    // The decoder drops the first 312 samples of the stream, so 960 - 312 = 648 remain. Had the
    // junk packet used up some of that skip, more would come out.
    EXPECT_EQ (out.size(), 648u);
    receiver.decoder->decode (packets[1]->data(), (int) packets[1]->size(), out);
    EXPECT_EQ (out.size(), 960u);

    std::vector<double> outDouble;
    receiver.decoder->decode (packets[2]->data(), (int) packets[2]->size(), outDouble);
    // A full frame shows that the float and double forms share the skip: a count kept for each
    // form would give 648 again.
    EXPECT_EQ (outDouble.size(), 960u);
    receiver.decoder->decode (nullptr, 0, outDouble);
    // An empty packet must clear the 960 samples left from the call before, not leave them or fill
    // in sound for a lost packet.
    EXPECT_TRUE (outDouble.empty());
}
