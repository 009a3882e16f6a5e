// Pictures of the equipment page with the stand-in art, compared with the baselines in
// tests/editor/baselines within a tolerance. After an intended change of the page, write new
// baselines with: cmake --build build --target update-editor-baselines

#include "editor/EquipTab.h"
#include "offline/SourceComp.h"
#include "panels/framework/MyLookAndFeel.h"
#include "tests/editor/EditorSession.h"
#include "tests/support/gui/GuiFixture.h"

using namespace tessivox::test;

namespace
{
juce::File baselineFile (const juce::String& name)
{
    return juce::File (TESSIVOX_EDITOR_BASELINES).getChildFile (name + ".png");
}

bool updatingBaselines()
{
    return juce::SystemStats::getEnvironmentVariable ("TESSIVOX_UPDATE_BASELINES", {}) == "1";
}

// The share of pixels whose colour differs by more than a small step in any channel.
double differingShare (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return 1.0;

    const juce::Image::BitmapData left (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData right (b, juce::Image::BitmapData::readOnly);
    int differing = 0;

    for (int y = 0; y < a.getHeight(); ++y)
    {
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = left.getPixelColour (x, y), q = right.getPixelColour (x, y);

            if (std::abs (p.getRed() - q.getRed()) > 24 || std::abs (p.getGreen() - q.getGreen()) > 24
                || std::abs (p.getBlue() - q.getBlue()) > 24)
                ++differing;
        }
    }

    return differing / (double) (a.getWidth() * a.getHeight());
}

void compareWithBaseline (const juce::Image& picture, const juce::String& name)
{
    const auto file = baselineFile (name);

    if (updatingBaselines())
    {
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, out));
        return;
    }

    const auto baseline = juce::ImageFileFormat::loadFrom (file);
    ASSERT_TRUE (baseline.isValid()) << "no baseline " << file.getFullPathName();
    const auto share = differingShare (picture.convertedToFormat (juce::Image::ARGB),
                                       baseline.convertedToFormat (juce::Image::ARGB));

    if (share > 0.005)
    {
        const auto actual = file.getSiblingFile (name + ".actual.png");
        juce::FileOutputStream out (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (actual.getFileName()));
        juce::PNGImageFormat().writeImageToStream (picture, out);
    }

    EXPECT_LE (share, 0.005) << name << ": " << share * 100.0 << "% of the pixels differ";
}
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
    compareWithBaseline (snapshot (*page), "equipment-empty");

    page->handleMenuCommand (commands::device + waves, 0);
    page->handleMenuCommand (commands::device + converter, 1);
    page->getWatchComp().addFavourite (commands::device + waves);
    page->getWatchComp().updateAvailability (session());
    pumpMessages (300);
    compareWithBaseline (snapshot (*page), "equipment-two-slots");
}
