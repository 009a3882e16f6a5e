// The stand-in art manifests: every line reads, every "_<N>f" in a name is its frame count, and a
// model's manifest names only that model's pictures.

#include "tools/art/ArtManifest.h"

#include <gtest/gtest.h>

namespace
{
// Checks the picture manifests in the folder the build names, and the parser that reads them.
// Three tests run over the real folder and one feeds the parser made-up text, so a failure in the
// last points at the parser itself. The folder is read afresh by each test, and no state is shared
// between them.
juce::File manifestFolder() { return juce::File (TESSIVOX_ART_MANIFEST_DIR); }
} // namespace

TEST (ArtManifest, EveryManifestReads)
{
    const auto manifest = art::readFolder (manifestFolder());
    EXPECT_TRUE (manifest.errors.isEmpty()) << manifest.errors.joinIntoString ("\n");
    // An empty or wrong folder gives no errors either, so the check above would pass on nothing
    // without this one.
    EXPECT_FALSE (manifest.entries.empty());
}

TEST (ArtManifest, FrameCountsInNamesMatchTheManifest)
{
    // The loop's reference to the member keeps the whole temporary manifest alive until the loop
    // ends.
    for (const auto& entry : art::readFolder (manifestFolder()).entries)
    {
        const auto stated = art::framesInName (entry.path);

        // The one picture whose device shows fewer frames than its name states: the lamp ladders
        // of RND_MBT use 17 of a "_90f" picture.
        if (entry.path == "RND_MBT/meter_lights_90f.png")
        {
            // Checked rather than skipped, so the exception fails once the manifest states another
            // count.
            EXPECT_EQ (entry.frames, 17) << entry.source;
            continue;
        }

        // A name without a count gives 0 and has nothing to compare.
        if (stated > 0)
        {
            EXPECT_EQ (stated, entry.frames) << entry.source << " " << entry.path;
        }
    }
}

TEST (ArtManifest, AModelsManifestNamesOnlyItsOwnPictures)
{
    for (const auto& file : manifestFolder().findChildFiles (juce::File::findFiles, false, "*.txt"))
    {
        const auto model = file.getFileNameWithoutExtension();

        // A leading underscore marks a file whose name is not taken as a model ID.
        if (model.startsWithChar ('_'))
            continue;

        for (const auto& entry : art::parse (file.loadFileAsString(), file.getFileName()).entries)
        {
            if (entry.root == "Equipment")
            {
                // The slash matters: without it MA_VAMU's manifest could name pictures in
                // MA_VAMU_V9.
                EXPECT_TRUE (entry.path.startsWith (model + "/")) << entry.source;
            }
            else if (entry.root == "Thumbs")
            {
                EXPECT_EQ (entry.path, model + ".jpg") << entry.source;
            }
        }
    }
}

TEST (ArtManifest, ReadsNamesAndRejectsBadLines)
{
    // The digits in "33609n" and "knob2" must not be taken for the count.
    EXPECT_EQ (art::framesInName ("NEVE_33609N/neve33609n_knob2_6f.png"), 6);
    EXPECT_EQ (art::framesInName ("X/knob_90f.png"), 90);
    EXPECT_EQ (art::framesInName ("X/neve33609n_switch.png"), 0);
    EXPECT_EQ (art::framesInName ("X/stack_f.png"), 0);

    const auto manifest = art::parse ("Equipment/X/a_3f.png strip 3 10x10  # fine\n"
                                      "\n"
                                      "Equipment/X/b.png strip 0 10x10\n"
                                      "Other/X/c.png strip 1 10x10\n"
                                      "Equipment/../c.png strip 1 10x10\n"
                                      "Equipment/X/d.png twostate 3 10x10\n"
                                      "Equipment/X/e.png dial 1 10x10\n"
                                      "Equipment/X/f.png strip 1 10by10\n"
                                      "Equipment/X/g.png strip 1\n",
                                      "test.txt");
    ASSERT_EQ (manifest.entries.size(), 1u);
    EXPECT_EQ (manifest.entries[0].path, "X/a_3f.png");
    EXPECT_EQ (manifest.entries[0].width, 10);
    EXPECT_EQ (manifest.errors.size(), 7);
    EXPECT_TRUE (manifest.errors[0].startsWith ("test.txt:3: "));
}
