/*
 * Turns manifest text into a list of checked picture entries and a list of messages. readFolder
 * goes through the files in name order, hands each text to parse and joins the results. A bad line
 * adds a message but no entry, so whatever is in the entries has passed the limits in parse.
 * framesInName stands apart from this and looks only at a file name.
 */
#include "tools/art/ArtManifest.h"

namespace art
{
namespace
{
const juce::StringArray roots { "Equipment", "Thumbs", "Backgrounds" };
const juce::StringArray kinds { "strip", "twostate", "background", "thumbnail", "image" };
} // namespace

// Takes the part after the last underscore and demands digits followed by f: "knob2_6f.png" gives
// 6, "knob_old.png" gives 0.
int framesInName (const juce::String& path)
{
    const auto name = juce::File::createFileWithoutCheckingPath ("/" + path).getFileNameWithoutExtension();
    const auto tail = name.fromLastOccurrenceOf ("_", false, false);

    if (tail.length() < 2 || ! tail.endsWithChar ('f') || ! tail.dropLastCharacters (1).containsOnly ("0123456789"))
        return 0;

    return tail.dropLastCharacters (1).getIntValue();
}

Manifest parse (const juce::String& text, const juce::String& sourceName)
{
    Manifest manifest;
    const auto lines = juce::StringArray::fromLines (text);

    for (int i = 0; i < lines.size(); ++i)
    {
        const auto line = lines[i].upToFirstOccurrenceOf ("#", false, false).trim();

        if (line.isEmpty())
            continue;

        const auto where = sourceName + ":" + juce::String (i + 1);
        const auto fields = juce::StringArray::fromTokens (line, " \t", {});
        auto fail = [&] (const juce::String& why) { manifest.errors.add (where + ": " + why); };

        if (fields.size() != 4)
        {
            fail ("expected <root>/<path> <kind> <frames> <width>x<height>");
            continue;
        }

        Entry entry;
        // A missing slash leaves the path empty and a missing x leaves the height 0; the checks
        // below refuse both.
        entry.root = fields[0].upToFirstOccurrenceOf ("/", false, false);
        entry.path = fields[0].fromFirstOccurrenceOf ("/", false, false);
        entry.kind = fields[1];
        entry.frames = fields[2].getIntValue();
        entry.width = fields[3].upToFirstOccurrenceOf ("x", false, false).getIntValue();
        entry.height = fields[3].fromFirstOccurrenceOf ("x", false, false).getIntValue();
        entry.source = where;

        // Only the first broken rule of a line is reported. The digit test is needed since
        // getIntValue would read "6f" as 6. The height limit holds for the whole stack: 4096
        // frames of 16 rows just pass, of 17 rows they do not.
        if (! roots.contains (entry.root) || entry.path.isEmpty() || entry.path.contains (".."))
            fail ("unknown root or bad path: " + fields[0]);
        else if (! kinds.contains (entry.kind))
            fail ("unknown kind: " + entry.kind);
        else if (! fields[2].containsOnly ("0123456789") || entry.frames < 1 || entry.frames > 4096)
            fail ("bad frame count: " + fields[2]);
        else if (entry.kind == "twostate" && entry.frames != 2)
            fail ("a two-state picture has 2 frames");
        else if (entry.width < 1 || entry.height < 1 || entry.width > 4096 || entry.height > 4096
                 || (juce::int64) entry.height * entry.frames > 65536)
            fail ("bad size: " + fields[3]);
        else
            manifest.entries.push_back (entry);
    }

    return manifest;
}

Manifest readFolder (const juce::File& folder)
{
    Manifest all;
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.txt");
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b) { return a.getFileName() < b.getFileName(); });

    for (const auto& file : files)
    {
        // The bare file name ends up in each entry's source, and writeStandins looks it up in the
        // manifest folder again.
        auto one = parse (file.loadFileAsString(), file.getFileName());
        all.entries.insert (all.entries.end(), one.entries.begin(), one.entries.end());
        all.errors.addArray (one.errors);
    }

    return all;
}
} // namespace art
