// Where the server starts playing its files when the host starts: from the point the user clicked
// on the left-slot file, or, in step with the host, from the host's position relative to where
// the file starts on the host's timeline.
//
// The audio thread reads the left-slot file's rate, start and length when the transport starts;
// the tree is the message thread's, so the message thread keeps a copy of those three values
// current (a sequence count lets the reader see all three from one moment).

#include "filestore/CFSDir.h"

namespace
{
// The left-slot file's values as the audio thread reads them.
struct LeftSlot
{
    float rate = 0.0f;
    int position = 0;   // "sample_pos"
    int samples = 0;
};

// The three values as of one moment: read again while the writer is between its two counts.
LeftSlot readLeftSlot (const std::atomic<juce::uint32>& sequence, const std::atomic<float>& rate,
                       const std::atomic<int>& position, const std::atomic<int>& samples) noexcept
{
    LeftSlot slot;

    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const auto before = sequence.load();
        slot = { rate.load(), position.load(), samples.load() };

        if ((before & 1) == 0 && sequence.load() == before)
            break;
    }

    return slot;
}

} // namespace

void CFSDir::refreshLeftSlot()
{
    const auto item = getLeftSlotItem();
    auto& sequence = leftSlotSequence;

    sequence.fetch_add (1);   // odd: being written

    if (item.isValid())
    {
        leftSampleRate = (float) (double) item["sample_rate"];
        leftSamplePos = (int) item["sample_pos"];
        leftSamples = (int) item["samples"];
    }
    else
    {
        leftSampleRate = 0.0f;
        leftSamplePos = 0;
        leftSamples = 0;
    }

    sequence.fetch_add (1);   // even: whole again
}

juce::int64 CFSDir::getLeftSamplePos() const noexcept
{
    const auto slot = readLeftSlot (leftSlotSequence, leftSampleRate, leftSamplePos, leftSamples);

    if (! (slot.rate > 0.0f))
        return 0;

    return (juce::int64) (hostSampleRate.load() / (double) slot.rate * slot.position);
}

juce::int64 CFSDir::getLeftLengthHostSamples() const noexcept
{
    const auto slot = readLeftSlot (leftSlotSequence, leftSampleRate, leftSamplePos, leftSamples);

    if (! (slot.rate > 0.0f))
        return 0;

    return (juce::int64) (hostSampleRate.load() / (double) slot.rate * slot.samples);
}

int CFSDir::getItemLengthMs (int itemKey) const
{
    return lengthMsOf (findItem ("key", juce::String (itemKey)));
}

int CFSDir::lengthMsOf (const juce::ValueTree& item)
{
    if (! item.isValid())
        return 0;

    const auto samples = (float) (juce::int64) item["samples"];
    const auto rate = (float) (double) item["sample_rate"];

    if (! (rate > 0.0f))
        return 0;

    return (int) (samples / rate * 1000.0f);
}

void CFSDir::setPlayheadFraction (float fraction)
{
    const auto item = getLeftSlotItem();

    if (! item.isValid())
    {
        playbackStartPosition = 0;
        return;
    }

    const auto samples = (juce::int64) item["samples"];
    const auto rate = (float) (double) item["sample_rate"];

    if (! (rate > 0.0f))
    {
        playbackStartPosition = 0;
        return;
    }

    const auto length = (juce::int64) (hostSampleRate.load() / (double) rate * (double) samples);
    const auto position = (juce::int64) ((float) length * fraction);

    playbackStartPosition = juce::jlimit<juce::int64> (0, length, position);
}
