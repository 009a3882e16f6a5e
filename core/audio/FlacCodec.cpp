/*
 * Encodes and decodes single mono channels with libFLAC, which delivers its results through
 * callbacks. Each encode or decode call takes the object's lock, notes where the caller wants the
 * output and runs libFLAC, whose write callback fills that place before the call returns. The
 * encoder runs one continuous stream and turns each finished frame into a packet, while the
 * decoder is flushed after every packet so that none depends on the one before.
 */
#include "core/audio/FlacCodec.h"

#include "core/audio/SampleConverters.h"

#include <juce_core/juce_core.h>

#include <cstring>
#include <stdexcept>

//==============================================================================
FlacEncoder::FlacEncoder (double rate, int bits)
{
    std::lock_guard<std::mutex> guard (lock);

    encoder = FLAC__stream_encoder_new();
    if (encoder == nullptr)
        throw std::runtime_error ("FLAC encoder cannot be created");

    // From here on a throw must free the libFLAC encoder, since the destructor will not run.
    struct Cleanup
    {
        // A reference to the member itself, so that clearing it here also clears the encoder's own
        // pointer.
        FLAC__StreamEncoder*& handle;
        bool armed = true;
        ~Cleanup()
        {
            if (armed)
            {
                FLAC__stream_encoder_delete (handle);
                handle = nullptr;
            }
        }
    } cleanup { encoder };

    // Each setter stands before the && and so runs even after an earlier one failed; the verdict
    // is read once, after the block size.
    bool ok = FLAC__stream_encoder_set_verify (encoder, true) != 0;
    ok = (FLAC__stream_encoder_set_compression_level (encoder, 5) != 0) && ok;
    ok = (FLAC__stream_encoder_set_channels (encoder, 1) != 0) && ok;
    ok = (FLAC__stream_encoder_set_bits_per_sample (encoder, (uint32_t) bits) != 0) && ok;
    ok = (FLAC__stream_encoder_set_sample_rate (encoder, (uint32_t) (int64_t) rate) != 0) && ok;

    // The depth picks the sample converters and the samples per packet. At 48000 Hz a block of 860
    // lasts about 17.9 ms and one of 540 lasts 11.25 ms.
    if (bits == 16)
    {
        blockSize = 860;
        fromFloat = floatToFlac16;
        fromDouble = doubleToFlac16;
    }
    else if (bits == 24)
    {
        blockSize = 540;
        fromFloat = floatToFlac24;
        fromDouble = doubleToFlac24;
    }
    else
    {
        throw std::runtime_error ("FLAC encoder invalid bit depth");
    }

    // The block size goes after the compression level, which sets one of its own.
    ok = (FLAC__stream_encoder_set_blocksize (encoder, (uint32_t) blockSize) != 0) && ok;
    if (! ok)
        throw std::runtime_error ("FLAC encoder set failed");

    // Without seek and tell callbacks libFLAC writes strictly forward and does not return to
    // update the stream header. The last argument comes back as clientData in writeCallback.
    if (FLAC__stream_encoder_init_stream (encoder, writeCallback, nullptr, nullptr, nullptr, this)
        != FLAC__STREAM_ENCODER_INIT_STATUS_OK)
        throw std::runtime_error ("FLAC encoder init failed");

    // From here the destructor frees the handle.
    cleanup.armed = false;
}

FlacEncoder::~FlacEncoder()
{
    std::lock_guard<std::mutex> guard (lock);
    // Finishing sends the remaining samples through writeCallback, and the pointer still holds the
    // list of the last encode call, which may no longer exist.
    currentPackets = nullptr;   // the partial frame written while finishing is dropped

    if (FLAC__stream_encoder_get_state (encoder) != FLAC__STREAM_ENCODER_UNINITIALIZED)
        FLAC__stream_encoder_finish (encoder);

    FLAC__stream_encoder_delete (encoder);
}

void FlacEncoder::encode (const float* samples, int count, PacketList& out)
{
    // Refused before anything is converted, so an oversized call leaves the encoder's stream as it
    // was.
    if (count > maxSamples)
    {
        juce::Logger::writeToLog (" ERROR exception - Invalid Number of encode #1 samples is " + juce::String (count));
        throw std::runtime_error ("FLAC encoder received too many samples ");
    }

    std::lock_guard<std::mutex> guard (lock);
    // Converts into sampleBuffer, which channelArray then presents to libFLAC. A count of 0 or
    // less skips this, and processLocked codes nothing.
    if (count > 0)
        fromFloat (samples, count, makeRoom (count));
    processLocked (count, out);
}

void FlacEncoder::encode (const double* samples, int count, PacketList& out)
{
    if (count > maxSamples)
    {
        juce::Logger::writeToLog (" ERROR exception - Invalid Number of encode #2 samples is " + juce::String (count));
        throw std::runtime_error ("FLAC encoder received too many samples");
    }

    std::lock_guard<std::mutex> guard (lock);
    if (count > 0)
        fromDouble (samples, count, makeRoom (count));
    processLocked (count, out);
}

// The buffer grows to the largest call seen: a caller that codes in small pieces never holds
// room for the largest call there may be.
FLAC__int32* FlacEncoder::makeRoom (int count)
{
    if (sampleBuffer.size() < (size_t) count)
        sampleBuffer.resize ((size_t) count);

    // Set on each call, because a resize may have moved the storage.
    channelArray[0] = sampleBuffer.data();
    return sampleBuffer.data();
}

void FlacEncoder::processLocked (int count, PacketList& out)
{
    // The callback may run several times or not at all during one call. Starting empty with blocks
    // of 860, a call with 2000 samples yields two packets and leaves 280 samples inside for the
    // next call.
    currentPackets = &out;

    if (count <= 0)
        return;

    // With verify on this also fails when libFLAC's check decode of a frame differs from the input.
    if (FLAC__stream_encoder_process (encoder, channelArray, (uint32_t) count) == 0)
        throw std::runtime_error ("FLAC encoder process failed");
}

FLAC__StreamEncoderWriteStatus FlacEncoder::writeCallback (const FLAC__StreamEncoder*, const FLAC__byte buffer[],
                                                           size_t bytes, uint32_t samples, uint32_t, void* clientData)
{
    // Runs within an encode call, or during init and finish, on a thread that already holds the
    // lock, so it must not take it again. The bytes are copied because libFLAC owns the buffer.
    auto* self = static_cast<FlacEncoder*> (clientData);

    // Zero samples: the stream marker and metadata written at init; they never leave the encoder.
    if (samples > 0 && self->currentPackets != nullptr)
        self->currentPackets->push_back (std::make_shared<std::vector<uint8_t>> (buffer, buffer + bytes));

    return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}

//==============================================================================
FlacDecoder::FlacDecoder (int bitsToUse) : bits (bitsToUse)
{
    std::lock_guard<std::mutex> guard (lock);

    decoder = FLAC__stream_decoder_new();
    if (decoder == nullptr)
        throw std::runtime_error ("FLAC decoder cannot be created");

    struct Cleanup
    {
        // Works as in FlacEncoder: a throw below frees the handle and clears the member.
        FLAC__StreamDecoder*& handle;
        bool armed = true;
        ~Cleanup()
        {
            if (armed)
            {
                FLAC__stream_decoder_delete (handle);
                handle = nullptr;
            }
        }
    } cleanup { decoder };

    // The depth must match the sender's, since writeCallback converts by this choice and does not
    // look at the depth in the frame header.
    if (bits == 16)
    {
        toFloat = flac16ToFloat;
        toDouble = flac16ToDouble;
    }
    else if (bits == 24)
    {
        toFloat = flac24ToFloat;
        toDouble = flac24ToDouble;
    }
    else
    {
        throw std::runtime_error ("FLAC decoder invalid bit depth");
    }

    // Packets carry bare frames, as the encoder holds back the stream header with its MD5 sum, so
    // there is no sum to compare and no metadata to report.
    FLAC__stream_decoder_set_md5_checking (decoder, false);
    FLAC__stream_decoder_set_metadata_ignore_all (decoder);

    // The seek, tell, length and end-of-file callbacks are left out: a packet is read once, front
    // to back.
    if (FLAC__stream_decoder_init_stream (decoder, readCallback, nullptr, nullptr, nullptr, nullptr, writeCallback,
                                          nullptr, errorCallback, this)
        != FLAC__STREAM_DECODER_INIT_STATUS_OK)
        throw std::runtime_error ("FLAC decoder init failed");

    cleanup.armed = false;
}

FlacDecoder::~FlacDecoder()
{
    std::lock_guard<std::mutex> guard (lock);
    FLAC__stream_decoder_finish (decoder);
    FLAC__stream_decoder_delete (decoder);
}

// The write callback converts the frame's samples straight into the caller's vector.
void FlacDecoder::decode (const uint8_t* data, int length, std::vector<float>& out)
{
    std::lock_guard<std::mutex> guard (lock);
    floatOut = &out;
    const int n = decodeLocked (data, length);
    // writeCallback looks at floatOut first, so a pointer left here would catch the output of a
    // later decode to double.
    floatOut = nullptr;
    // Keeps the size the callback set, or empties the caller's old contents when no frame came
    // out.
    out.resize ((size_t) n);
}

void FlacDecoder::decode (const uint8_t* data, int length, std::vector<double>& out)
{
    std::lock_guard<std::mutex> guard (lock);
    doubleOut = &out;
    const int n = decodeLocked (data, length);
    doubleOut = nullptr;
    out.resize ((size_t) n);
}

int FlacDecoder::decodeLocked (const uint8_t* data, int length)
{
    // An empty packet ends here and is not counted as damaged.
    if (data == nullptr || length <= 0)
        return 0;

    packet = data;
    packetLength = length;
    packetOffset = 0;
    decodedCount = 0;
    errorFlag = false;

    // Handles at most one frame, so a packet should hold just one. The return value is not needed:
    // decodedCount and errorFlag, set by the callbacks, tell the outcome.
    FLAC__stream_decoder_process_single (decoder);

    // Each packet is decoded on its own: whatever libFLAC still buffers of it (trailing bytes, a
    // damaged frame) is dropped, and an aborted or ended decoder goes back to looking for the next
    // frame, so one bad packet never silences the packets after it.
    FLAC__stream_decoder_flush (decoder);

    packet = nullptr;
    packetLength = 0;

    if (errorFlag)
    {
        // fetch_add returns the count before this packet, hence the + 1. Packets 1, 1000, 2000 and
        // so on are logged, so a bad connection does not flood the log.
        const auto n = damagedPackets.fetch_add (1, std::memory_order_relaxed) + 1;
        if (n == 1 || n % 1000 == 0)
            juce::Logger::writeToLog (" FLAC decoder, damaged packet skipped, count: " + juce::String ((juce::int64) n));
    }

    return decodedCount;
}

FLAC__StreamDecoderReadStatus FlacDecoder::readCallback (const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes,
                                                         void* clientData)
{
    auto* self = static_cast<FlacDecoder*> (clientData);
    const auto remaining = (size_t) (self->packetLength - self->packetOffset);

    if (remaining == 0 || *bytes == 0)
    {
        // The packet is used up before a whole frame was found: end this attempt.
        *bytes = 0;
        return FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
    }

    // libFLAC asks for as much as its own buffer takes, and packetOffset remembers the place
    // between calls. For a packet of 1500 bytes and requests of 1024, the calls give 1024, then
    // 476, then the end of the stream.
    const auto n = remaining < *bytes ? remaining : *bytes;
    std::memcpy (buffer, self->packet + self->packetOffset, n);
    self->packetOffset += (int) n;
    *bytes = n;
    return FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

FLAC__StreamDecoderWriteStatus FlacDecoder::writeCallback (const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                           const FLAC__int32* const buffer[], void* clientData)
{
    auto* self = static_cast<FlacDecoder*> (clientData);
    const auto blockSize = frame->header.blocksize;

    // A frame of maxSamples or more is passed over with decodedCount still 0, so the caller gets
    // an empty vector. Of a frame with several channels, the first is used.
    if (blockSize < (uint32_t) FlacEncoder::maxSamples && frame->header.channels > 0)
    {
        const auto n = (int) blockSize;

        if (self->floatOut != nullptr)
        {
            self->floatOut->resize ((size_t) n);
            self->toFloat (buffer[0], n, self->floatOut->data());
        }
        else if (self->doubleOut != nullptr)
        {
            self->doubleOut->resize ((size_t) n);
            self->toDouble (buffer[0], n, self->doubleOut->data());
        }

        self->decodedCount = n;
    }

    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void FlacDecoder::errorCallback (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* clientData)
{
    // Only raises a flag, as libFLAC may report several errors for one packet; decodeLocked then
    // counts that packet once.
    static_cast<FlacDecoder*> (clientData)->errorFlag = true;
}
