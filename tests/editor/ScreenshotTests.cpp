// Pictures of the equipment page with the stand-in art, compared with the baselines in
// tests/editor/baselines within a tolerance. After an intended change of the page, write new
// baselines with: cmake --build build --target update-editor-baselines

#include "editor/EquipTab.h"
#include "offline/SourceComp.h"
#include "panels/framework/MyLookAndFeel.h"
#include "tests/editor/EditorSession.h"
#include "tests/support/gui/Baselines.h"
#include "tests/support/gui/GuiFixture.h"

using namespace tessivox::test;

namespace
{
const juce::File baselines (TESSIVOX_EDITOR_BASELINES);
} // namespace

class EquipmentPictureTest : public EditorSessionTest
{
protected:
    void SetUp() override
    {
        EditorSessionTest::SetUp();
        makeProcessor();
        ASSERT_TRUE (connect());
        giveCredits (50.0f);
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        source = std::make_unique<SourceComp> (session(), OfflineHost());
        page = std::make_unique<EquipTab> (session(), *source);
    }

    void TearDown() override
    {
        page.reset();
        source.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        EditorSessionTest::TearDown();
    }

    ScopedStandinArt art;
    MyLookAndFeel lookAndFeel;
    std::unique_ptr<SourceComp> source;
    std::unique_ptr<EquipTab> page;
};

TEST_F (EquipmentPictureTest, EmptyChainAndATwoSlotChainMatchTheirBaselines)
{
    pumpMessages (100);
    compareWithBaseline (snapshot (*page), baselines, "equipment-empty");

    page->handleMenuCommand (commands::device + brick, 0);
    page->handleMenuCommand (commands::device + converter, 1);
    page->getWatchComp().addFavourite (commands::device + brick);
    page->getWatchComp().updateAvailability (session());
    pumpMessages (300);
    compareWithBaseline (snapshot (*page), baselines, "equipment-two-slots");
}
