#include "core/audio/ServerToClientChan.h"

#include "core/audio/AudioLog.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
constexpr int typicalPacketSamples = 8192;

// Non-finite samples become 0; the rest are clipped to [-1, 1]. Written without branches so the
// block loops vectorise.
inline float cleanSample (float s) noexcept
{
    s = std::fabs (s) <= std::numeric_limits<float>::max() ? s : 0.0f;
    s = s < -1.0f ? -1.0f : s;
    s = s > 1.0f ? 1.0f : s;
    return s;
}

// The host's input, kept below the marker threshold; NaN and everything below it pass as they are.
constexpr float largestSample = 9999.9990234375f;   // the float just below 10000

inline float belowMarkers (float s) noexcept
{
    return s >= (float) ServerToClientChan::meterMarkerBase ? largestSample : s;
}

inline bool isMarker (float entry) noexcept
{
    return entry >= (float) ServerToClientChan::meterMarkerBase;
}

// Writes the samples, each through `convert`, into a ring's spans.
template <float (*convert) (float) noexcept>
auto convertInto (const float* samples)
{
    return [samples] (float* destination, size_t count, size_t offset)
    {
        const float* source = samples + offset;

        for (size_t k = 0; k < count; ++k)
            destination[k] = convert (source[k]);
    };
}

// Copies the entries as samples and returns how many lead up to the first marker (all of them
// when there is none). Markers are rare, so the copy runs over all of them in one vectorised
// pass and only a batch that holds one is searched; what was copied past the marker is written
// over later.
inline size_t copySamples (const float* source, size_t count, float* destination) noexcept
{
    unsigned markerEntries = 0;

    for (size_t k = 0; k < count; ++k)
    {
        destination[k] = source[k];
        markerEntries += isMarker (source[k]) ? 1u : 0u;
    }

    if (markerEntries == 0)
        return count;

    size_t k = 0;
    while (! isMarker (source[k]))
        ++k;

    return k;
}

// A double's 64 bits in two float entries, and back; the entries are only ever copied, never
// computed with, so any bit pattern survives.
void splitBits (double value, float& low, float& high) noexcept
{
    std::uint64_t bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    const auto lowBits = (std::uint32_t) bits, highBits = (std::uint32_t) (bits >> 32);
    std::memcpy (&low, &lowBits, sizeof (low));
    std::memcpy (&high, &highBits, sizeof (high));
}

double joinBits (float low, float high) noexcept
{
    std::uint32_t lowBits = 0, highBits = 0;
    std::memcpy (&lowBits, &low, sizeof (low));
    std::memcpy (&highBits, &high, sizeof (high));
    const auto bits = ((std::uint64_t) highBits << 32) | lowBits;
    double value = 0.0;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}
} // namespace

ServerToClientChan::ServerToClientChan (double clientRateToUse, double transmitRateToUse, int codecType, int bits,
                                        int bitRate, double delayMs)
    : clientRate (clientRateToUse),
      transmitRate (transmitRateToUse),
      resampling (clientRateToUse != transmitRateToUse),
      resampler (transmitRateToUse, clientRateToUse),
      capacity (AudioRings::capacityFor (clientRateToUse, delayMs)),
      received (capacity),
      local (capacity)
{
    juce::Logger::writeToLog (" S->C, client: " + logNumber (clientRate) + ", transmit: " + logNumber (transmitRate));

    codec = std::make_shared<Codec> (transmitRate, codecType, bits, bitRate, Codec::Use::decode);

    if (resampler.hasFilter())
    {
        juce::Logger::writeToLog (" server->client conv prebuffer: " + juce::String (resampler.getPrebuffer()));
        resampler.prime();
    }

    decoded.reserve ((size_t) typicalPacketSamples);
    converted.reserve ((size_t) resampler.maxOutputFor (typicalPacketSamples));
}

int ServerToClientChan::decode (const uint8_t* data, int length)
{
    waiting = 0;
    if (data == nullptr || length <= 0)
        return 0;

    codec->decoder->decode (data, length, decoded);
    const int n = (int) decoded.size();
    if (n == 0)
        return 0;

    if (! resampling)
    {
        waiting = n;
        return waiting;
    }

    // Room for everything the input can give (two samples of margin), so no input is left over.
    converted.resize ((size_t) resampler.maxOutputFor (n));
    const auto result = resampler.process (decoded.data(), n, converted.data(), (int) converted.size());
    waiting = result.produced;
    return waiting;
}

void ServerToClientChan::appendDecoded()
{
    if (waiting <= 0)
        return;

    // A FLAC frame's samples are integers over a power of two, within [-1, 1) by construction:
    // only the resampler's or Opus's output needs cleaning.
    if (! resampling && codec->type == Codec::flac)
    {
        const int count = waiting - takeSkip (waiting);
        received.write (decoded.data(), (size_t) count);
    }
    else
    {
        appendSkipping (resampling ? converted.data() : decoded.data(), waiting);
    }

    waiting = 0;
}

void ServerToClientChan::push (const uint8_t* data, int length)
{
    decode (data, length);
    appendDecoded();
}

int ServerToClientChan::takeSkip (int count) noexcept
{
    int skip = skipCount.load (std::memory_order_relaxed);
    int k = 0;
    do
    {
        k = std::min (skip, count);
    } while (k > 0 && ! skipCount.compare_exchange_weak (skip, skip - k, std::memory_order_relaxed));

    return std::max (k, 0);
}

void ServerToClientChan::appendSkipping (const float* samples, int count)
{
    if (count <= 0)
        return;

    // The first count - k samples go in; the k skipped are the chunk's last ones. Whatever finds
    // the ring full is dropped.
    count -= takeSkip (count);
    received.write ((size_t) count, convertInto<cleanSample> (samples));
}

void ServerToClientChan::loopBack (const float* samples, int count) noexcept
{
    if (count <= 0)
        return;

    moveReceivedToLocal();
    count -= takeSkip (count);
    local.write ((size_t) count, convertInto<belowMarkers> (samples));
}

void ServerToClientChan::appendZeros (int count) noexcept
{
    if (count <= 0)
        return;

    moveReceivedToLocal();
    local.write ((size_t) count, [] (float* destination, size_t n, size_t) { std::fill (destination, destination + n, 0.0f); });
}

void ServerToClientChan::addSkip (int count) noexcept
{
    if (count > 0)
        skipCount.fetch_add (count, std::memory_order_relaxed);
}

size_t ServerToClientChan::entrySize (float first) noexcept
{
    return ! isMarker (first) ? 1 : first < (float) linkMarkerBase ? meterMarkerEntries : linkMarkerEntries;
}

void ServerToClientChan::moveReceivedToLocal() noexcept
{
    const auto spans = received.peek (received.getNumReady());
    size_t whole = spans.size();

    // Both rings hold twice the delay and more, so this fits; should it not, the
    // entries that find no room are dropped whole, as any write that finds a ring full.
    if (whole > local.getFreeSpace())
    {
        const auto room = local.getFreeSpace();
        whole = 0;

        for (size_t size = 0; whole < spans.size() && whole + (size = entrySize (spans[whole])) <= room;)
            whole += size;
    }

    const auto firstPart = std::min (whole, spans.firstSize);
    local.write (spans.first, firstPart);
    local.write (spans.second, whole - firstPart);
    received.consume (spans.size());
}

bool ServerToClientChan::pushMeterMarker (int deviceId, int index, double value)
{
    if (deviceId < 0 || deviceId > maxDeviceId || index < 0 || index > maxMeterIndex || ! std::isfinite (value))
    {
        juce::Logger::writeToLog (" S->C, meter marker dropped, device: " + juce::String (deviceId)
                                  + ", index: " + juce::String (index));
        return false;
    }

    float entries[meterMarkerEntries] = { (float) (meterMarkerBase + deviceId), (float) index, 0.0f, 0.0f };
    splitBits (value, entries[2], entries[3]);
    return received.writeWhole (entries, meterMarkerEntries);
}

bool ServerToClientChan::pushLinkIndicator (int slot, float left, float right, bool leftClip, bool rightClip,
                                            bool third)
{
    if (slot < 0 || slot > maxSlot || ! std::isfinite (left) || ! std::isfinite (right))
    {
        juce::Logger::writeToLog (" S->C, link marker dropped, slot: " + juce::String (slot));
        return false;
    }

    const float entries[linkMarkerEntries] = { (float) (linkMarkerBase + slot), left, right,
                                               leftClip ? 1.0f : 0.0f, rightClip ? 1.0f : 0.0f, third ? 1.0f : 0.0f };
    return received.writeWhole (entries, linkMarkerEntries);
}

bool ServerToClientChan::pull (float* out, int n, MarkerSink& markers)
{
    size_t waitingEntries = getNumEntries();
    bufferedMsHistory.add ((double) (float) ((double) waitingEntries * 1000.0 / clientRate));

    int produced = 0;

    while (produced < n)
    {
        // What was counted only grows meanwhile (the receiving thread writes): count again before
        // taking it for an underrun.
        if (waitingEntries < (size_t) underrunReserve)
            waitingEntries = getNumEntries();

        const auto removed = waitingEntries < (size_t) underrunReserve
                               ? 0
                               : playFrom (local.getNumReady() > 0 ? local : received, out, n, waitingEntries, produced, markers);

        if (removed == 0)
        {
            std::fill (out + produced, out + n, 0.0f);
            skipCount.fetch_add (n - produced, std::memory_order_relaxed);
            return true;
        }

        waitingEntries -= std::min (removed, waitingEntries);
    }

    return false;
}

size_t ServerToClientChan::playFrom (SpanRing<float>& ring, float* out, int limit, size_t waitingEntries,
                                     int& produced, MarkerSink& markers)
{
    // An entry may start while at least the reserve waits; a marker that starts is taken whole.
    const size_t startable = waitingEntries - (size_t) underrunReserve + 1;
    const auto spans = ring.peek (startable + linkMarkerEntries);
    size_t i = 0;

    while (produced < limit && i < startable && i < spans.size())
    {
        // A run of samples, from whichever span holds entry i.
        const bool inFirst = i < spans.firstSize;
        const float* source = inFirst ? spans.first + i : spans.second + (i - spans.firstSize);
        const size_t spanLeft = inFirst ? spans.firstSize - i : spans.size() - i;
        const size_t maxRun = std::min ({ (size_t) (limit - produced), startable - i, spanLeft });

        const size_t run = copySamples (source, maxRun, out + produced);
        produced += (int) run;
        i += run;

        if (run == maxRun)
            continue;

        // A marker: its entries were written together, so all of them are there.
        const float first = spans[i];
        const size_t size = entrySize (first);

        if (i + size > spans.size())
            break;

        if (size == meterMarkerEntries)
        {
            markers.applyMeter ((int) first - meterMarkerBase, (int) spans[i + 1], joinBits (spans[i + 2], spans[i + 3]));
        }
        else
        {
            const int slot = (int) first - linkMarkerBase;
            if (slot >= 0 && slot <= maxSlot)
                markers.applyLinkLevels (slot, { spans[i + 1], spans[i + 2], spans[i + 3] != 0.0f,
                                                 spans[i + 4] != 0.0f, spans[i + 5] != 0.0f });
        }

        i += size;
    }

    ring.consume (i);
    return i;
}

void ServerToClientChan::clear() noexcept
{
    local.clear();
    received.clear();
}
