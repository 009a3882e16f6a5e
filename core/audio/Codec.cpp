#include "core/audio/Codec.h"

#include "core/audio/FlacCodec.h"
#include "core/audio/OpusCodec.h"

#include <stdexcept>

Codec::Codec (double rate, int32_t typeToUse, int32_t bitsToUse, int32_t bitrateToUse)
    : type (typeToUse), bits (bitsToUse), bitrate (bitrateToUse)
{
    if (type == flac)
    {
        encoder = std::make_shared<FlacEncoder> (rate, bits);
        decoder = std::make_shared<FlacDecoder> (bits);
    }
    else if (type == opus)
    {
        encoder = std::make_shared<OpusEnc> (rate, bits, bitrate);
        decoder = std::make_shared<OpusDec> (rate);
    }
    else
    {
        throw std::runtime_error ("unknown codec");
    }
}
