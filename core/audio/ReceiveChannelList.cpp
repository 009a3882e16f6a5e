/*
 * Routes received audio and markers to the channels by index, and lets the audio thread play them.
 * Packets are decoded and appended through pushAudio(), markers go to the first channel alone, and
 * pull() takes samples out again. Until server audio is due, loopBack() feeds the same channels
 * from the host's input. Functions that touch the channels without this list's lock rely on the
 * caller holding a lock that keeps configure() out.
 */
#include "core/audio/ReceiveChannelList.h"

#include <algorithm>

void ReceiveChannelList::configure (int count, double clientRate, double transmitRate, int codecType, int bits,
                                    int bitRate, double delayMs)
{
    const juce::ScopedLock sl (lock);
    channels.clear();

    for (int i = 0; i < count; ++i)
        channels.push_back (std::make_shared<ServerToClientChan> (clientRate, transmitRate, codecType, bits, bitRate,
                                                                  delayMs));
}

bool ReceiveChannelList::pushAudio (int chan, const uint8_t* data, int length)
{
    // As unsigned, a negative index becomes a huge one, so a single comparison rejects both ends.
    if ((unsigned) chan >= (unsigned) channels.size())
        return false;

    auto& channel = *channels[(size_t) chan];
    if (channel.decode (data, length) > 0)
    {
        const juce::ScopedLock sl (lock);
        channel.appendDecoded();
    }
    // A packet that decodes to no samples still returns true; false is kept for a bad index.
    return true;
}

bool ReceiveChannelList::pushMeterMarker (int deviceId, int index, double value)
{
    const juce::ScopedLock sl (lock);
    return ! channels.empty() && channels.front()->pushMeterMarker (deviceId, index, value);
}

bool ReceiveChannelList::pushLinkIndicator (int slot, float left, float right, bool leftClip, bool rightClip,
                                            bool third)
{
    const juce::ScopedLock sl (lock);
    return ! channels.empty() && channels.front()->pushLinkIndicator (slot, left, right, leftClip, rightClip, third);
}

void ReceiveChannelList::loopBack (const juce::AudioBuffer<float>& block, int numInput, int numOutput) noexcept
{
    static const float silence[1024] = {};

    const int n = block.getNumSamples();
    const int inputs = std::min (numInput, block.getNumChannels());
    const int outputs = std::min (numOutput, (int) channels.size());

    for (int i = 0; i < outputs; ++i)
    {
        auto& channel = *channels[(size_t) i];

        // Beyond the inputs, repeat the last input channel (never an output the host left unfilled).
        if (inputs > 0)
        {
            // With 2 inputs and 4 outputs, the channels get inputs 0, 1, 1 and 1.
            channel.loopBack (block.getReadPointer (std::min (i, inputs - 1)), n);
        }
        else
        {
            // Without inputs the block is fed as silence in pieces, since the array holds 1024
            // samples: 2500 go in as 1024, 1024 and 452.
            for (int pos = 0; pos < n; pos += (int) std::size (silence))
                channel.loopBack (silence, std::min (n - pos, (int) std::size (silence)));
        }
    }
}

bool ReceiveChannelList::pull (int chan, float* out, int n, MarkerSink& markers)
{
    if ((unsigned) chan >= (unsigned) channels.size())
    {
        // The output is filled even for a bad index, so the caller never plays stale samples; a
        // negative n fills nothing.
        std::fill (out, out + std::max (n, 0), 0.0f);
        return false;
    }
    return channels[(size_t) chan]->pull (out, n, markers);
}

void ReceiveChannelList::clear() noexcept
{
    for (auto& c : channels)
        c->clear();
}

void ReceiveChannelList::rebalance (int n) noexcept
{
    for (auto& c : channels)
    {
        if (n > 0)
            c->appendZeros (n);
        else if (n < 0)
            c->addSkip (-n);
    }
}

void ReceiveChannelList::getBufferedMs (std::vector<double>& out) const
{
    // Values are added behind whatever the caller's vector already holds; it is not cleared here.
    const juce::ScopedLock sl (lock);
    for (const auto& c : channels)
        out.push_back (c->getBufferedMs());
}

double ReceiveChannelList::getFirstChannelBufferedMs() const
{
    const juce::ScopedLock sl (lock);
    return channels.empty() ? 0.0 : channels.front()->getBufferedMs();
}

double ReceiveChannelList::getFirstChannelBufferedMsAverage() const
{
    const juce::ScopedLock sl (lock);
    return channels.empty() ? 0.0 : channels.front()->getBufferedMsHistory().average();
}
