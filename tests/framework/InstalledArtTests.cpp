// Where the program finds its pictures: the installed image folders, and the project's stand-in
// pictures installed beside them (Images/Stand-in/) only while no artwork is installed.

#include "tests/support/gui/GuiFixture.h"

#include "core/Constants.h"
#include "panels/framework/ImageRoots.h"
#include "panels/framework/PanelCatalogue.h"

namespace tessivox::test
{
class InstalledArtTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        makeOfflineProcessor();

        // The program's own folders, as it finds them outside the tests.
        ImageRoots::clearForTests();
        standin = folders.commonData().getChildFile (standinImageFolder);
        installed = { folders.commonData().getChildFile (equipmentImageFolder),
                      folders.commonData().getChildFile (thumbnailFolder),
                      folders.commonData().getChildFile (serverBackgroundFolder) };
    }

    // Copies the stand-in art the build wrote, as the set-up installs it.
    void installStandin() const
    {
        ASSERT_TRUE (standinArtFolder().getChildFile ("Equipment").copyDirectoryTo (standin.getChildFile ("Equipment")));
        ASSERT_TRUE (standinArtFolder().getChildFile ("Thumbs").copyDirectoryTo (standin.getChildFile ("Thumbs")));
    }

    static void expectRoots (const ImageRoots& actual, const ImageRoots& expected)
    {
        EXPECT_EQ (actual.equipment, expected.equipment);
        EXPECT_EQ (actual.thumbnails, expected.thumbnails);
        EXPECT_EQ (actual.rackBackgrounds, expected.rackBackgrounds);
    }

    juce::File standin;
    ImageRoots installed;
};

TEST_F (InstalledArtTest, WithoutArtworkThePanelsShowTheInstalledStandinPictures)
{
    // Nothing installed at all: the program's own folders, and a panel of no size.
    expectRoots (ImageRoots::get(), installed);
    EXPECT_TRUE (createEquipComp (session(), makeEquip (5, "UA_LA2A_1", "UA_LA2A"))->getBackgroundBounds().isEmpty());

    // Empty image folders are no artwork either.
    ASSERT_TRUE (installed.equipment.createDirectory());
    ASSERT_TRUE (installed.thumbnails.createDirectory());
    installStandin();
    expectRoots (ImageRoots::get(), ImageRoots::standinBelow (standin));

    auto panel = createEquipComp (session(), makeEquip (5, "UA_LA2A_1", "UA_LA2A"));
    EXPECT_EQ (panel->getBackgroundBounds(), juce::Rectangle<int> (796, 192));
    EXPECT_TRUE (images::loadThumbnail ("UA_LA2A").isValid());
}

TEST_F (InstalledArtTest, InstalledArtworkAlwaysWinsOverTheStandin)
{
    installStandin();

    // Artwork in any of the three folders: the program reads only the installed folders.
    for (auto* folder : { &installed.equipment, &installed.thumbnails, &installed.rackBackgrounds })
    {
        ASSERT_TRUE (folder->getChildFile ("picture.png").create());
        expectRoots (ImageRoots::get(), installed);
        ASSERT_TRUE (folder->deleteRecursively());
    }

    ASSERT_TRUE (installed.equipment.getChildFile ("UA_LA2A").createDirectory());
    EXPECT_TRUE (createEquipComp (session(), makeEquip (5, "UA_LA2A_1", "UA_LA2A"))->getBackgroundBounds().isEmpty());
    EXPECT_FALSE (images::loadThumbnail ("UA_LA2A").isValid());
}
} // namespace tessivox::test
