/*
 * Moves audio between float samples and FLAC packets, one channel per object. On the way out, push
 * fills a ring, popToEncodeBuffer copies a batch into a flat buffer, and encode must then run on
 * that batch before the next pop overwrites it. The two threads share the ring through its two
 * indices alone, each written by one side. On the way in, each packet is decoded into a scratch
 * vector and appended to the pending samples.
 */
#include "filestore/CFSChannels.h"

#include <algorithm>
#include <cstring>

namespace
{
// The file store always codes FLAC at 24 bits.
constexpr int flacType = Codec::flac;
constexpr int flacBits = 24;
constexpr int flacBitRate = 512001;
} // namespace

CFSChanOut::CFSChanOut (double sampleRate, int ringSamples, int encodeSamples)
    : ringSlots (std::max (1, ringSamples) + 1),
      encodeCapacity (std::max (1, encodeSamples)),
      codec (sampleRate, flacType, flacBits, flacBitRate),
      // Cleared here, so that every page of the ring is in memory before the audio thread writes
      // to it: a first touch there would stall the audio thread on the page fault.
      ring (new float[(size_t) ringSlots]()),
      encodeBuffer (new float[(size_t) encodeCapacity]())
{
}

int CFSChanOut::push (const float* samples, int count) noexcept
{
    if (count <= 0)
        return 0;

    const int write = writeIndex.load (std::memory_order_relaxed);
    // Pairs with the release store in popToEncodeBuffer: slots seen as free here have already been
    // copied out.
    const int read = readIndex.load (std::memory_order_acquire);
    const int used = write >= read ? write - read : write + ringSlots - read;
    // One slot stays empty, so that equal indices can only mean an empty ring. With 5 slots, write
    // 1 and read 3, used is 3 and space is 1.
    const int space = ringSlots - 1 - used;
    const int stored = std::min (count, space);

    // Splits the copy at the ring's end: with 5 slots, write 4 and stored 3, one sample goes to
    // slot 4 and two to slots 0 and 1.
    const int first = std::min (stored, ringSlots - write);
    std::memcpy (ring.get() + write, samples, (size_t) first * sizeof (float));
    std::memcpy (ring.get(), samples + first, (size_t) (stored - first) * sizeof (float));

    int next = write + stored;

    if (next >= ringSlots)
        next -= ringSlots;

    // Stored after both copies, or the consumer could read slots not yet filled.
    writeIndex.store (next, std::memory_order_release);

    samplesPushed.fetch_add (count, std::memory_order_relaxed);

    if (stored < count)
        samplesDropped.fetch_add (count - stored, std::memory_order_relaxed);

    if (used + stored > highWaterMark.load (std::memory_order_relaxed))
        highWaterMark.store (used + stored, std::memory_order_relaxed);

    return stored;
}

int CFSChanOut::getNumReady() const noexcept
{
    const int write = writeIndex.load (std::memory_order_acquire);
    const int read = readIndex.load (std::memory_order_acquire);
    return write >= read ? write - read : write + ringSlots - read;
}

int CFSChanOut::popToEncodeBuffer (int maxCount) noexcept
{
    const int read = readIndex.load (std::memory_order_relaxed);
    const int write = writeIndex.load (std::memory_order_acquire);
    const int ready = write >= read ? write - read : write + ringSlots - read;
    const int taken = std::min ({ maxCount, ready, encodeCapacity });

    // Also stops a negative maxCount, which would become a huge size in memcpy.
    if (taken <= 0)
        return 0;

    const int first = std::min (taken, ringSlots - read);
    std::memcpy (encodeBuffer.get(), ring.get() + read, (size_t) first * sizeof (float));
    std::memcpy (encodeBuffer.get() + first, ring.get(), (size_t) (taken - first) * sizeof (float));

    int next = read + taken;

    if (next >= ringSlots)
        next -= ringSlots;

    // Frees the slots before encoding starts, so a slow encoder does not hold up ring space.
    readIndex.store (next, std::memory_order_release);
    return taken;
}

void CFSChanOut::encode (int count, PacketList& packets)
{
    count = juce::jlimit (0, encodeCapacity, count);

    // One encoder call takes at most maxSamplesPerCall samples.
    const int most = std::max (1, codec.encoder->maxSamplesPerCall());

    // With a limit of 400, a count of 1000 goes out as 400, 400 and 200. The lower bound of 1 on
    // the limit keeps the loop advancing.
    for (int done = 0; done < count;)
    {
        const int n = std::min (most, count - done);
        codec.encoder->encode (encodeBuffer.get() + done, n, packets);
        done += n;
    }

    // Not reached when the encoder throws, so a failed batch is left out of the total.
    samplesEncoded.fetch_add (count, std::memory_order_relaxed);
}

//==============================================================================
CFSChanIn::CFSChanIn (double sampleRate)
    : codec (sampleRate, flacType, flacBits, flacBitRate)
{
}

bool CFSChanIn::decodeAndAppend (const std::string& packet)
{
    if (packet.empty())
        return false;

    codec.decoder->decode (reinterpret_cast<const uint8_t*> (packet.data()), (int) packet.size(), scratch);

    if (scratch.empty())
        return false;

    pending.insert (pending.end(), scratch.begin(), scratch.end());
    samplesDecoded += (juce::int64) scratch.size();
    return true;
}
