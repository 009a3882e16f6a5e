// The panel catalogue: exact model IDs, the background-only panels, and no panel (never a crash)
// for anything else.

#include "tests/support/gui/GuiFixture.h"

#include "panels/framework/ImageRoots.h"
#include "panels/framework/PanelCatalogue.h"

namespace tessivox::test
{
// Checks the catalogue's lists and name lookups against the panels that createEquipComp builds
// from them. SetUp runs the base fixture first and then makes an offline processor, and the panels
// are created on its session. The lookups take a model ID as it stands, so near misses in case,
// spacing or suffix must end in false, a null panel or an empty file.
class CatalogueTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        makeOfflineProcessor();
    }
};

TEST_F (CatalogueTest, HoldsNinetyFourDistinctModels)
{
    const auto& ids = panels::getModelIds();
    ASSERT_EQ (ids.size(), 94);

    juce::StringArray unique (ids);
    // False keeps the comparison case-sensitive, as the lookups are: two IDs that differ in case
    // count as two.
    unique.removeDuplicates (false);
    EXPECT_EQ (unique.size(), 94);
    // The first and last entries pin the order of the list as well as its size.
    EXPECT_EQ (ids[0], "LYNX_LOOP");
    EXPECT_EQ (ids[93], "BIN_603M");
    EXPECT_EQ (panels::getBackgroundOnlyModels().size(), 10u);
}

TEST_F (CatalogueTest, MatchesModelIdsExactly)
{
    for (auto* id : { "MA_VAMU", "MA_VAMU_V9", "NEVE_33609N", "WAVES_L2" })
        EXPECT_TRUE (panels::isCatalogueModel (id)) << id;

    // Near misses of real IDs: wrong case, a space at either end, a cut-off name, an empty one and
    // an instance name with its "_1".
    for (auto* id : { "neve_33609n", "NEVE_33609N ", " NEVE_33609N", "NEVE_33609", "MA_VAMU_V", "", "NEVE_33609N_1" })
        EXPECT_FALSE (panels::isCatalogueModel (id)) << id;
}

TEST_F (CatalogueTest, TheBackgroundOnlyModelsShowTheirPictureAndNothingElse)
{
    for (const auto& model : panels::getBackgroundOnlyModels())
    {
        auto panel = createEquipComp (session(), makeEquip (40, juce::String (model.modelId) + "_1", model.modelId));
        ASSERT_NE (panel, nullptr) << model.modelId;

        EXPECT_EQ (panel->getNumControls(), 0);
        EXPECT_EQ (panel->getNumChildComponents(), 0);
        EXPECT_FALSE (panel->hasOwnPresets());
        EXPECT_TRUE (panel->getLinkSliders().empty());
        EXPECT_TRUE (panel->getLinkButtons().empty());

        ASSERT_TRUE (panel->getBackground().isValid()) << model.background;
        // Images compare equal when they share the same pixel data, not when their pixels match,
        // so this also shows that the panel and the loader hold one picture.
        EXPECT_EQ (panel->getBackground(), images::loadEquipmentImage (model.background));
        // At the background's own size a point of the panel and the same point of the picture
        // coincide, so the pixels below compare without scaling.
        panel->setBounds (panel->getBackgroundBounds());
        EXPECT_EQ (snapshot (*panel).getPixelAt (30, 40), panel->getBackground().getPixelAt (30, 40)) << model.modelId;
    }
}

TEST_F (CatalogueTest, UnknownEmptyAndLowerCaseModelsGiveNoPanel)
{
    for (auto* model : { "", "neve_33609n", "NEVE_33609N ", "NOT_A_DEVICE" })
        EXPECT_EQ (createEquipComp (session(), makeEquip (41, "X_1", model)), nullptr) << model;

    // A missing device is a valid argument and gives no panel, like an unknown model.
    EXPECT_EQ (createEquipComp (session(), nullptr), nullptr);
}

TEST_F (CatalogueTest, EveryModelWithoutParametersGivesAPanelOrNothingNeverACrash)
{
    // The instance ids the parameter set lacks: a panel that binds controls cannot be built.
    for (const auto& model : panels::getModelIds())
    {
        // For WAVES_L2 the instance is "WAVES_L2_99", which has no parameters, while the model
        // itself stays a valid one.
        auto panel = createEquipComp (session(), makeEquip (42, model + "_99", model));
        const bool backgroundOnly = std::any_of (panels::getBackgroundOnlyModels().begin(), panels::getBackgroundOnlyModels().end(),
                                                 [&] (const auto& m) { return model == m.modelId; });

        if (backgroundOnly)
        {
            // These panels bind no parameters, so a missing set must not stop them from being
            // built.
            EXPECT_NE (panel, nullptr) << model;
        }
        else if (panel != nullptr)
        {
            // Both outcomes are accepted for the rest: no panel, or one that holds no controls.
            EXPECT_EQ (panel->getNumControls(), 0) << model;
        }
    }
}

TEST_F (CatalogueTest, ListsTheModelsStillWithoutAPanelClass)
{
    // Every model of the catalogue has its panel class by now: the list is empty, and a model
    // is listed exactly when it has none.
    const auto missing = panels::getModelsWithoutPanel();
    EXPECT_EQ (missing, juce::StringArray()) << missing.joinIntoString (" ");

    // Compares both ways: a listed model that has a class fails, and so does an unlisted model
    // without one.
    for (const auto& model : panels::getModelIds())
        EXPECT_EQ (missing.contains (model), ! panels::hasPanelClass (model)) << model;

    EXPECT_FALSE (panels::hasPanelClass ("NOT_A_DEVICE"));
}

TEST_F (CatalogueTest, ThumbnailsAreNamedOnlyByCatalogueModels)
{
    // The ID becomes a file name, so only an exact catalogue ID may reach the folder.
    EXPECT_EQ (images::thumbnailFile ("NEVE_33609N"), ImageRoots::get().thumbnails.getChildFile ("NEVE_33609N.jpg"));

    // A default File stands for "no file". Paths that climb out, absolute paths and wrong case all
    // end there.
    for (auto* text : { "../NEVE_33609N", "NEVE_33609N/../../x", "/etc/passwd", "", "neve_33609n" })
        EXPECT_EQ (images::thumbnailFile (text), juce::File()) << text;

    EXPECT_TRUE (images::loadThumbnail ("WAVES_L2").isValid());
    // Equipment pictures are asked for by relative path rather than by model, and a path that
    // leaves their folder gives no file either.
    EXPECT_EQ (images::equipmentFile ("../../outside.png"), juce::File());
}
} // namespace tessivox::test
