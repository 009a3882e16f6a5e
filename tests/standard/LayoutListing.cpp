/*
 * Turns the layout listings and art manifests of the source tree into values that tests can
 * compare. readLayouts joins both listings and walks them line by line: a model line opens a
 * panel, and each later line adds to the panel opened last. A model line must therefore come
 * before any links, dual or child line. readFrameSizes handles one model's manifest on its own,
 * and neither function keeps anything between calls.
 */
#include "tests/standard/LayoutListing.h"

namespace tessivox::test
{
namespace
{
// A file that cannot be opened loads as an empty string and gives no lines, not an error.
juce::StringArray linesOf (const juce::File& file)
{
    juce::StringArray lines;
    lines.addLines (file.loadFileAsString());
    return lines;
}

juce::File sourceFile (const juce::String& relative)
{
    return juce::File (TESSIVOX_SOURCE_DIR).getChildFile (relative);
}

// Without the test for the dash, getIntValue would turn it into 0, which is an index and not
// "none".
int numberOrNone (const juce::String& token)
{
    return token == "-" ? -1 : token.getIntValue();
}
} // namespace

std::vector<ExpectedPanel> readLayouts()
{
    std::vector<ExpectedPanel> panels;
    juce::StringArray lines;

    for (const auto* listing : { "tests/standard/FirstSetLayouts.txt", "tests/standard/SecondSetLayouts.txt" })
        lines.addArray (linesOf (sourceFile (listing)));

    for (const auto& line : lines)
    {
        // Runs of spaces leave empty tokens; removing them lets the listing align its columns.
        auto tokens = juce::StringArray::fromTokens (line, " ", "");
        tokens.removeEmptyStrings();

        if (tokens.isEmpty() || tokens[0].startsWith ("#"))
            continue;

        if (tokens[0] == "model")
        {
            panels.push_back ({ tokens[1], tokens[2], {}, {}, {}, {} });
            continue;
        }

        if (tokens[0] == "links")
        {
            // A token such as b3-4 links buttons 3 and 4. The first character is dropped whatever
            // it is, and only b marks buttons.
            for (int i = 1; i < tokens.size(); ++i)
                panels.back().links.push_back ({ tokens[i].startsWith ("b"),
                                                 tokens[i].substring (1).upToFirstOccurrenceOf ("-", false, false).getIntValue(),
                                                 tokens[i].fromFirstOccurrenceOf ("-", false, false).getIntValue() });
            continue;
        }

        if (tokens[0] == "dualSliders" || tokens[0] == "dualButtons")
        {
            auto& list = tokens[0] == "dualSliders" ? panels.back().dualSliders : panels.back().dualButtons;

            for (int i = 1; i < tokens.size(); ++i)
                list.push_back (tokens[i].getIntValue());

            continue;
        }

        ExpectedChild child;
        // The marker is removed so that the columns below have the same indices for hidden and
        // shown children.
        child.hidden = tokens[0] == "hidden";

        if (child.hidden)
            tokens.remove (0);

        child.kind = tokens[0];
        child.control = numberOrNone (tokens[1]);
        child.image = tokens[2] == "-" ? juce::String() : tokens[2];
        child.x = tokens[3].getIntValue();
        child.y = tokens[4].getIntValue();

        // Counted after the marker has gone: five tokens leave width and height at -1, the size of
        // the image's frame.
        if (tokens.size() >= 7)
        {
            child.width = tokens[5].getIntValue();
            child.height = tokens[6].getIntValue();
        }

        panels.back().children.push_back (child);
    }

    return panels;
}

std::map<juce::String, juce::Rectangle<int>> readFrameSizes (const juce::String& model)
{
    std::map<juce::String, juce::Rectangle<int>> sizes;

    for (const auto& line : linesOf (sourceFile ("tools/art/manifest/" + model + ".txt")))
    {
        auto tokens = juce::StringArray::fromTokens (line, " ", "");
        tokens.removeEmptyStrings();

        if (tokens.size() < 4 || tokens[0].startsWith ("#") || ! tokens[0].startsWith ("Equipment/"))
            continue;

        const auto size = tokens[3];
        // The key is the path after Equipment/, and a size of 120x80 becomes a rectangle at 0, 0.
        // A path listed twice keeps its last size.
        sizes[tokens[0].fromFirstOccurrenceOf ("Equipment/", false, false)]
            = { size.upToFirstOccurrenceOf ("x", false, false).getIntValue(),
                size.fromFirstOccurrenceOf ("x", false, false).getIntValue() };
    }

    return sizes;
}
} // namespace tessivox::test
