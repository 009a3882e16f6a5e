/*
 * Codes mono float audio into Opus packets of one 960-sample frame each, and turns packets back
 * into samples. Encoder input may have any length: whole frames are coded at once and the
 * remainder waits in the queue for the next call, so a call may add no packet or several. The
 * double forms convert and then go through the float forms. Failure to create a coder or to encode
 * throws, while a packet that fails to decode leaves the output empty.
 */
#include "core/audio/OpusCodec.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace
{
[[noreturn]] void throwOpusError (const char* prefix, int code)
{
    throw std::runtime_error (std::string (prefix) + opus_strerror (code));
}
} // namespace

//==============================================================================
OpusEnc::OpusEnc (double rate, int, int bitrate)
    : conversionBuffer (8192, 0.0f),
      frameBuffer ((size_t) maxSamples, 0.0f),
      packetBuffer ((size_t) maxPacketBytes, 0)
{
    // The queue never holds more than one frame, so this reservation spares later calls a
    // reallocation.
    queue.reserve ((size_t) frameSize);

    int error = OPUS_OK;
    encoder = opus_encoder_create ((opus_int32) (int64_t) rate, 1, OPUS_APPLICATION_AUDIO, &error);
    if (error != OPUS_OK || encoder == nullptr)
        throwOpusError ("OPUS, initialization error: ", error != OPUS_OK ? error : OPUS_ALLOC_FAIL);

    opus_encoder_ctl (encoder, OPUS_SET_BITRATE (bitrate));
    opus_encoder_ctl (encoder, OPUS_SET_COMPLEXITY (10));
    opus_encoder_ctl (encoder, OPUS_SET_SIGNAL (OPUS_SIGNAL_MUSIC));
}

OpusEnc::~OpusEnc()
{
    opus_encoder_destroy (encoder);
}

void OpusEnc::encode (const float* samples, int count, PacketList& out)
{
    if (count <= 0)
        return;

    // Complete the frame begun by an earlier call.
    if (! queue.empty())
    {
        // With 700 samples queued and 500 arriving, 260 complete the frame and 240 go on to the
        // code below.
        const int take = std::min (count, frameSize - (int) queue.size());
        queue.insert (queue.end(), samples, samples + take);
        samples += take;
        count -= take;

        if ((int) queue.size() < frameSize)
            return;

        // The queue is emptied before encoding, so a throw from encodeFrame() cannot leave a full
        // frame in it.
        std::copy (queue.begin(), queue.end(), frameBuffer.begin());
        queue.clear();
        encodeFrame (frameBuffer.data(), out);
    }

    for (; count >= frameSize; count -= frameSize, samples += frameSize)
        encodeFrame (samples, out);

    // The queue is empty here, and 0 to 959 samples remain to be kept.
    queue.assign (samples, samples + count);
}

void OpusEnc::encode (const double* samples, int count, PacketList& out)
{
    const int chunk = (int) conversionBuffer.size();

    while (count > 0)
    {
        // Pieces need not be whole frames: 8192 samples make 8 frames, and the 512 left over wait
        // in the queue for the next piece.
        const int n = std::min (count, chunk);
        for (int i = 0; i < n; ++i)
            conversionBuffer[(size_t) i] = (float) samples[i];

        encode (conversionBuffer.data(), n, out);
        samples += n;
        count -= n;
    }
}

void OpusEnc::encodeFrame (const float* frame, PacketList& out)
{
    const auto result = opus_encode_float (encoder, frame, frameSize, packetBuffer.data(), maxPacketBytes);
    if (result < 0)
        throwOpusError ("OPUS encode, error: ", result);

    out.push_back (std::make_shared<std::vector<uint8_t>> (packetBuffer.begin(), packetBuffer.begin() + result));
}

//==============================================================================
OpusDec::OpusDec (double rate) : decodeBuffer ((size_t) maxFrameSamples, 0.0f)
{
    scratch.reserve ((size_t) maxFrameSamples);

    int error = OPUS_OK;
    decoder = opus_decoder_create ((opus_int32) (int64_t) rate, 1, &error);
    if (error != OPUS_OK || decoder == nullptr)
        throwOpusError ("OPUS, initialization error: ", error != OPUS_OK ? error : OPUS_ALLOC_FAIL);
}

OpusDec::~OpusDec()
{
    opus_decoder_destroy (decoder);
}

void OpusDec::decode (const uint8_t* data, int length, std::vector<float>& out)
{
    out.clear();

    // An empty packet would make Opus conceal a lost frame; there is nothing to decode.
    if (data == nullptr || length <= 0)
        return;

    const int n = opus_decode_float (decoder, data, length, decodeBuffer.data(), maxFrameSamples, 0);
    if (n <= 0)
        return;

    // Spreads the initial skip over as many packets as it takes: a first packet of 960 samples
    // yields 648, and later ones come out whole.
    const int skip = std::min (skipCount, n);
    skipCount -= skip;
    out.assign (decodeBuffer.begin() + skip, decodeBuffer.begin() + n);
}

void OpusDec::decode (const uint8_t* data, int length, std::vector<double>& out)
{
    decode (data, length, scratch);
    out.assign (scratch.begin(), scratch.end());
    scratch.clear();
}
