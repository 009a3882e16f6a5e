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
using filestore::itemFrames;
using filestore::itemRate;
using filestore::saturatingCast;

// The left-slot file's values as the audio thread reads them (the directory's numbers held in
// range, so that the arithmetic on them cannot overflow).
struct LeftSlot
{
    double rate = 0.0;
    juce::int64 position = 0;   // "sample_pos"
    juce::int64 samples = 0;
};

// The three values as of one moment: read again while the writer is between its two counts.
LeftSlot readLeftSlot (const std::atomic<juce::uint32>& sequence, const std::atomic<double>& rate,
                       const std::atomic<juce::int64>& position, const std::atomic<juce::int64>& samples) noexcept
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
        leftSampleRate = itemRate (item["sample_rate"]);
        leftSamplePos = itemFrames (item["sample_pos"]);
        leftSamples = itemFrames (item["samples"]);
    }
    else
    {
        leftSampleRate = 0.0;
        leftSamplePos = 0;
        leftSamples = 0;
    }

    sequence.fetch_add (1);   // even: whole again
}

juce::int64 CFSDir::getLeftSamplePos() const noexcept
{
    const auto slot = readLeftSlot (leftSlotSequence, leftSampleRate, leftSamplePos, leftSamples);

    if (! (slot.rate > 0.0))
        return 0;

    return saturatingCast<juce::int64> (hostSampleRate.load() / slot.rate * (double) slot.position);
}

juce::int64 CFSDir::getLeftLengthHostSamples() const noexcept
{
    const auto slot = readLeftSlot (leftSlotSequence, leftSampleRate, leftSamplePos, leftSamples);

    if (! (slot.rate > 0.0))
        return 0;

    return saturatingCast<juce::int64> (hostSampleRate.load() / slot.rate * (double) slot.samples);
}

int CFSDir::getItemLengthMs (int itemKey) const
{
    return lengthMsOf (findItem ("key", juce::String (itemKey)));
}

int CFSDir::lengthMsOf (const juce::ValueTree& item)
{
    if (! item.isValid())
        return 0;

    const auto samples = (float) itemFrames (item["samples"]);
    const auto rate = (float) itemRate (item["sample_rate"]);

    if (! (rate > 0.0f))
        return 0;

    return saturatingCast<int> ((double) (samples / rate * 1000.0f));
}

void CFSDir::setPlayheadFraction (float fraction)
{
    const auto item = getLeftSlotItem();

    if (! item.isValid())
    {
        playbackStartPosition = 0;
        return;
    }

    const auto samples = itemFrames (item["samples"]);
    const auto rate = (float) itemRate (item["sample_rate"]);

    if (! (rate > 0.0f))
    {
        playbackStartPosition = 0;
        return;
    }

    const auto length = saturatingCast<juce::int64> (hostSampleRate.load() / (double) rate * (double) samples);
    const auto position = saturatingCast<juce::int64> ((double) ((float) length * fraction));

    playbackStartPosition = juce::jlimit<juce::int64> (0, length, position);
}
