/*
 * Holds the range tables behind three time menus and expands them into item texts.
 * makeBricTimeItems turns one range into its texts, and makeBricTimeItemList joins them through
 * listAll in table order. Since an item's position is the parameter value, changing a step, an end
 * or the order of ranges shifts the values of the items after it.
 */
#include "panels/special/tables/BricTimeRanges.h"

#include <cstdio>

// Entry k labels range k of the table below. The texts are not derived from the ranges, so both
// must be edited together.
const std::vector<juce::String> bricPreDelayRangeNames
{
    "0 - 38ms",
    "40ms - 96ms",
    "100ms - 196ms",
    "204ms - 292ms",
    "300ms - 396ms",
    "404ms - 500ms",
};

// Each end is the next start, so no value is missing or listed twice. The first two ranges give 20
// and 15 items, which puts 100 ms at value 35.
const std::vector<BricMsRange> bricPreDelayRanges
{
    // step, end, start
    { 2, 40, 0 },
    { 4, 100, 40 },
    { 8, 204, 100 },
    { 8, 300, 204 },
    { 8, 404, 300 },
    { 8, 502, 404 },
};

const std::vector<juce::String> bricReverbTimeRangeNames
{
    "0.2sec - 0.95sec",
    "1sec - 1.95sec",
    "2sec - 2.95sec",
    "3sec - 3.9sec",
    "4sec - 4.9sec",
    "5sec - 5.9sec",
    "6sec - 7.8sec",
    "8sec - 9.8sec",
    "10sec - 14.5sec",
    "15sec - 19.5sec",
    "20sec - 30sec",
};

// An end such as 1.97 lies between the last wanted item, 1.95, and the next step, 2.00, so small
// rounding errors in the running sum neither add nor lose an item.
const std::vector<BricSecRange> bricReverbTimeRanges
{
    // step, end, start
    { 0.05f, 1.0f, 0.2f },
    { 0.05f, 1.97f, 1.0f },
    { 0.05f, 2.97f, 2.0f },
    { 0.1f, 3.97f, 3.0f },
    { 0.1f, 4.97f, 4.0f },
    { 0.1f, 5.97f, 5.0f },
    { 0.2f, 7.97f, 6.0f },
    { 0.2f, 9.97f, 8.0f },
    { 0.5f, 14.97f, 10.0f },
    { 0.5f, 19.97f, 15.0f },
    { 1.0f, 30.97f, 20.0f },
};

const std::vector<juce::String> bricDelayTimeRangeNames
{
    "100ms - 196ms",
    "200ms - 292ms",
    "300ms - 396ms",
    "400ms - 492ms",
    "500ms - 596ms",
    "600ms - 692ms",
    "700ms - 796ms",
    "800ms - 892ms",
    "900ms - 996ms",
};

// The step of 8 also holds from one range to the next (196 to 204, 292 to 300), so value i stands
// for 100 + 8 * i ms.
const std::vector<BricMsRange> bricDelayTimeRanges
{
    // step, end, start
    { 8, 200, 100 },
    { 8, 299, 204 },
    { 8, 399, 300 },
    { 8, 499, 404 },
    { 8, 599, 500 },
    { 8, 699, 604 },
    { 8, 799, 700 },
    { 8, 899, 804 },
    { 8, 999, 900 },
};

// The checksum is located from the end of a block, so the length must stay at 77 bytes.
const BricByteBlock bricSystemBlockTemplate
{
    0xF0, 0x00, 0x62, 0x63, 0x70, 0x08, 0x02, 0x00,     // header, system block
    0x07, 0x09,                                         // Wet Mix code 121, "Full"
    0x00, 0x00,                                         // Dry Mix code 0, "Off"
    0x00, 0x00,                                         // Audio Format 0, "Stereo"
    0x00, 0x01, 0x00, 0x01, 0x00, 0x02, 0x00, 0x02, 0x01, 0x00, 0x00, 0x0C,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00,                             // checksum, filled before sending
    0xF7
};

namespace
{
    template <typename Range, typename Format>
    std::vector<juce::String> listAll (const std::vector<Range>& ranges, Format&& makeItems)
    {
        std::vector<juce::String> items;

        for (const auto& range : ranges)
        {
            auto part = makeItems (range);
            items.insert (items.end(), part.begin(), part.end());
        }

        return items;
    }
}

std::vector<juce::String> makeBricTimeItems (const BricMsRange& range)
{
    std::vector<juce::String> items;

    // A step of zero or less would never reach the end.
    if (range.step <= 0)
        return items;

    char text[32];

    // The 64-bit counter can step past a 32-bit end without overflowing.
    for (std::int64_t v = range.start; v < range.end; v += range.step)
    {
        std::snprintf (text, sizeof (text), "%3d mSec", static_cast<int> (v));
        items.emplace_back (text);
    }

    return items;
}

std::vector<juce::String> makeBricTimeItems (const BricSecRange& range)
{
    std::vector<juce::String> items;
    char text[64];

    for (float v = range.start; v < range.end;)
    {
        std::snprintf (text, sizeof (text), "%1.2f Sec ", static_cast<double> (v));
        items.emplace_back (text);

        const float next = v + range.step;

        // Ends the loop when the step is zero, negative or too small to change v in single
        // precision; otherwise it would run for ever.
        if (! (next > v))
            break;

        v = next;
    }

    return items;
}

std::vector<juce::String> makeBricTimeItemList (const std::vector<BricMsRange>& ranges)
{
    // The lambda picks the overload, as the overloaded name alone would not let the template
    // deduce its type.
    return listAll (ranges, [] (const BricMsRange& r) { return makeBricTimeItems (r); });
}

std::vector<juce::String> makeBricTimeItemList (const std::vector<BricSecRange>& ranges)
{
    return listAll (ranges, [] (const BricSecRange& r) { return makeBricTimeItems (r); });
}
