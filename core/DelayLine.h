#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <vector>

// One dry channel: a first-in first-out line that starts `latency` samples deep (silence), so
// that writing a block and then reading a block of the same length gives the input delayed by
// exactly `latency` samples. The storage is fixed at construction; nothing in write, read or
// discard allocates. Used on the audio thread only (and built off it).
class DelayLine
{
public:
    // Room for the delay plus this many samples in flight; a block longer than that loses its
    // surplus samples (they find the line full). The lines are rebuilt for every new latency.
    static constexpr int blockRoom = 65536;

    explicit DelayLine (int latencySamples)
        : latency (std::max (0, latencySamples)),
          data ((size_t) (latency + blockRoom), 0.0f)
    {
        count = (size_t) latency;
    }

    // `count` lines of the same latency.
    static std::vector<DelayLine> makeLines (int numLines, int latencySamples)
    {
        std::vector<DelayLine> lines;
        lines.reserve ((size_t) std::max (0, numLines));

        for (int i = 0; i < numLines; ++i)
            lines.emplace_back (latencySamples);

        return lines;
    }

    int getLatency() const noexcept { return latency; }
    int getNumQueued() const noexcept { return (int) count; }

    // Appends samples; those that find the line full are dropped.
    void push (const float* samples, int n) noexcept
    {
        const auto size = data.size();
        auto remaining = std::min ((size_t) std::max (0, n), size - count);
        auto tail = (head + count) % size;
        count += remaining;

        while (remaining > 0)
        {
            const auto span = std::min (remaining, size - tail);
            std::copy (samples, samples + span, data.begin() + (std::ptrdiff_t) tail);
            samples += span;
            remaining -= span;
            tail = 0;
        }
    }

    // Takes up to n samples from the front into `out`; where the line runs empty the rest of
    // `out` is left as it is. Then drops the oldest values while more than the latency remain.
    void pop (float* out, int n) noexcept
    {
        const auto size = data.size();
        auto remaining = std::min ((size_t) std::max (0, n), count);
        count -= remaining;

        while (remaining > 0)
        {
            const auto span = std::min (remaining, size - head);
            std::copy (data.begin() + (std::ptrdiff_t) head, data.begin() + (std::ptrdiff_t) (head + span), out);
            out += span;
            remaining -= span;
            head = (head + span) % size;
        }

        trimToLatency();
    }

    // Drops up to n samples from the front.
    void discard (int n) noexcept
    {
        const auto dropped = std::min ((size_t) std::max (0, n), count);
        head = (head + dropped) % data.size();
        count -= dropped;
    }

    // Back to `latency` samples of silence: the line keeps its delay but forgets what it held.
    void silence() noexcept
    {
        std::fill (data.begin(), data.begin() + (std::ptrdiff_t) latency, 0.0f);
        head = 0;
        count = (size_t) latency;
    }

    //==============================================================================
    // The whole set of dry lines against a block.

    // Line i takes block channel i.
    static void write (std::vector<DelayLine>& lines, const juce::AudioBuffer<float>& block) noexcept
    {
        const int channels = std::min ((int) lines.size(), block.getNumChannels());

        for (int i = 0; i < channels; ++i)
            lines[(size_t) i].push (block.getReadPointer (i), block.getNumSamples());
    }

    // Block channel i receives line i; block channels beyond the lines repeat the last line
    // (a mono input played on a stereo output is heard on both sides).
    static void read (std::vector<DelayLine>& lines, juce::AudioBuffer<float>& block) noexcept
    {
        const int n = block.getNumSamples();
        const int channels = std::min ((int) lines.size(), block.getNumChannels());

        if (channels == 0)
            return;

        for (int i = 0; i < channels; ++i)
            lines[(size_t) i].pop (block.getWritePointer (i), n);

        for (int i = channels; i < block.getNumChannels(); ++i)
            block.copyFrom (i, 0, block, channels - 1, 0, n);
    }

    static void discard (std::vector<DelayLine>& lines, int n) noexcept
    {
        for (auto& line : lines)
            line.discard (n);
    }

    static void silence (std::vector<DelayLine>& lines) noexcept
    {
        for (auto& line : lines)
            line.silence();
    }

private:
    void trimToLatency() noexcept
    {
        if (count > (size_t) latency)
            discard ((int) (count - (size_t) latency));
    }

    int latency;
    std::vector<float> data;
    size_t head = 0;
    size_t count = 0;
};
