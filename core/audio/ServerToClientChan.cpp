#include "core/audio/ServerToClientChan.h"

#include "core/audio/AudioLog.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr int stagingSize = 2048;
constexpr int typicalPacketSamples = 8192;

// Non-finite samples become 0; the rest are clipped to [-1, 1]. Written without branches so the
// block loops vectorise.
inline double cleanSample (float s) noexcept
{
    s = std::fabs (s) <= std::numeric_limits<float>::max() ? s : 0.0f;
    s = s < -1.0f ? -1.0f : s;
    s = s > 1.0f ? 1.0f : s;
    return (double) s;
}
} // namespace

ServerToClientChan::ServerToClientChan (double clientRateToUse, double transmitRateToUse, int codecType, int bits,
                                        int bitRate)
    : clientRate (clientRateToUse),
      transmitRate (transmitRateToUse),
      resampling (clientRateToUse != transmitRateToUse),
      resampler (transmitRateToUse, clientRateToUse),
      capacity (AudioRings::capacityFor (clientRateToUse, AudioRings::receiveMinimum)),
      ring (capacity),
      staging ((size_t) stagingSize, 0.0)
{
    juce::Logger::writeToLog (" S->C, client: " + logNumber (clientRate) + ", transmit: " + logNumber (transmitRate));

    codec = std::make_shared<Codec> (transmitRate, codecType, bits, bitRate);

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
    if (waiting > 0)
        appendSkipping (resampling ? converted.data() : decoded.data(), waiting);
    waiting = 0;
}

void ServerToClientChan::push (const uint8_t* data, int length)
{
    decode (data, length);
    appendDecoded();
}

void ServerToClientChan::appendSkipping (const float* samples, int count)
{
    if (count <= 0)
        return;

    int skip = skipCount.load (std::memory_order_relaxed);
    int k = 0;
    do
    {
        k = std::min (skip, count);
    } while (k > 0 && ! skipCount.compare_exchange_weak (skip, skip - k, std::memory_order_relaxed));

    count -= std::max (k, 0);

    // The first count - k samples go in; the k skipped are the chunk's last ones.
    for (int pos = 0; pos < count;)
    {
        const int n = std::min (count - pos, stagingSize);
        for (int i = 0; i < n; ++i)
            staging[(size_t) i] = cleanSample (samples[pos + i]);
        appendConverted (staging.data(), n);
        pos += n;
    }
}

void ServerToClientChan::appendConverted (const double* entries, int count)
{
    // Whatever finds the ring full is dropped.
    ring.push (entries, (size_t) count);
}

void ServerToClientChan::appendZeros (int count)
{
    std::fill (staging.begin(), staging.end(), 0.0);
    for (int pos = 0; pos < count;)
    {
        const int n = std::min (count - pos, stagingSize);
        appendConverted (staging.data(), n);
        pos += n;
    }
}

void ServerToClientChan::addSkip (int count) noexcept
{
    if (count > 0)
        skipCount.fetch_add (count, std::memory_order_relaxed);
}

bool ServerToClientChan::pushMeterMarker (int deviceId, int index, double value)
{
    if (deviceId < 0 || deviceId > maxDeviceId || index < 0 || ! std::isfinite (value))
    {
        juce::Logger::writeToLog (" S->C, meter marker dropped, device: " + juce::String (deviceId)
                                  + ", index: " + juce::String (index));
        return false;
    }

    const double entries[3] = { meterMarkerBase + (double) deviceId, (double) index, value };
    if (ring.write_available() < 3)
        return false;

    ring.push (entries, 3);
    return true;
}

bool ServerToClientChan::pushLinkIndicator (int slot, float left, float right, bool leftClip, bool rightClip,
                                            bool third)
{
    if (slot < 0 || slot > maxSlot || ! std::isfinite (left) || ! std::isfinite (right))
    {
        juce::Logger::writeToLog (" S->C, link marker dropped, slot: " + juce::String (slot));
        return false;
    }

    const double entries[6] = { linkMarkerBase + (double) slot, (double) left, (double) right,
                                leftClip ? 1.0 : 0.0, rightClip ? 1.0 : 0.0, third ? 1.0 : 0.0 };
    if (ring.write_available() < 6)
        return false;

    ring.push (entries, 6);
    return true;
}

bool ServerToClientChan::pull (float* out, int n, MarkerSink& markers)
{
    size_t available = ring.read_available();
    bufferedMsHistory.add ((double) (float) ((double) available * 1000.0 / clientRate));

    // Entries are taken in batches, each small enough that at least 5 entries were waiting before
    // every one of them: the same as checking the reserve entry by entry.
    constexpr size_t batchSize = 256;
    double batch[batchSize + linkMarkerEntries];

    int written = 0;
    while (written < n)
    {
        if (available < (size_t) underrunReserve)
        {
            available = ring.read_available();
            if (available < (size_t) underrunReserve)
            {
                std::fill (out + written, out + n, 0.0f);
                skipCount.fetch_add (n - written, std::memory_order_relaxed);
                return true;
            }
        }

        const size_t want = std::min ({ (size_t) (n - written), available - (size_t) underrunReserve + 1, batchSize });
        size_t got = ring.pop (batch, want);

        // Markers are rare: a batch of samples only is converted in one vectorised pass.
        int markerEntries = 0;
        for (size_t k = 0; k < got; ++k)
            markerEntries += batch[k] >= meterMarkerBase ? 1 : 0;

        for (size_t i = 0; i < got;)
        {
            // A run of samples, copied in one go.
            size_t end = i;
            if (markerEntries == 0)
                end = got;
            else
                while (end < got && batch[end] < meterMarkerBase)
                    ++end;

            float* dst = out + written;
            for (size_t k = i; k < end; ++k)
                dst[k - i] = (float) batch[k];
            written += (int) (end - i);
            i = end;
            if (i == got)
                break;

            const double entry = batch[i];

            // A marker: its entries were written together, so any cut off by the batch are waiting.
            const size_t size = entry < linkMarkerBase ? meterMarkerEntries : linkMarkerEntries;
            if (got - i < size)
                got += ring.pop (batch + got, size - (got - i));
            if (got - i < size)
                break;   // cannot happen with markers written whole

            const double* m = batch + i;
            if (size == meterMarkerEntries)
            {
                markers.applyMeter ((int) (m[0] - meterMarkerBase), (int) m[1], m[2]);
            }
            else
            {
                const int slot = (int) (m[0] - linkMarkerBase);
                if (slot >= 0 && slot <= maxSlot)
                    markers.applyLinkLevels (slot, { (float) m[1], (float) m[2], m[3] != 0.0, m[4] != 0.0, m[5] != 0.0 });
            }
            i += size;
        }

        available -= std::min (available, got);
    }

    return false;
}

void ServerToClientChan::clear()
{
    ring.consume_all ([] (double) {});
}
