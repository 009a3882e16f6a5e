/*
 * Builds the encoder, the decoder or both for one channel, as FLAC or Opus by type; the side not
 * asked for stays null.
 */
#include "core/audio/Codec.h"

#include "core/audio/FlacCodec.h"
#include "core/audio/OpusCodec.h"

#include <stdexcept>

Codec::Codec (double rate, int32_t typeToUse, int32_t bitsToUse, int32_t bitrateToUse, Use use)
    : type (typeToUse), bits (bitsToUse), bitrate (bitrateToUse)
{
    // Checked first, because the branches below take every type other than flac for opus.
    if (type != flac && type != opus)
        throw std::runtime_error ("unknown codec");

    if (use != Use::decode)
    {
        if (type == flac)
            encoder = std::make_shared<FlacEncoder> (rate, bits);
        else
            encoder = std::make_shared<OpusEnc> (rate, bits, bitrate);
    }

    if (use != Use::encode)
    {
        if (type == flac)
            decoder = std::make_shared<FlacDecoder> (bits);
        else
            decoder = std::make_shared<OpusDec> (rate);
    }
}
