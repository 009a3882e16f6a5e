/*
 * Draws the special panels off screen and checks the result in two ways. The first test builds
 * each of the six models, compares its visible children with the panel's area and leaves a PNG per
 * model in a special-panels folder under the working directory. The second moves knobs, parameters
 * and the tape transport, then takes a new snapshot each time, because a picture taken earlier
 * does not follow later changes.
 */
#include "panels/special/BRIC_M7.h"
#include "panels/special/TC_M5000.h"
#include "panels/special/TELE_M15.h"
#include "tests/special/SpecialPanelFixture.h"

using namespace tessivox::test;

// Every panel drawn with the stand-in art: written to PNG for review, its children inside it,
// and the frames the widgets show read back from the pixels.
class PanelPictures : public SpecialPanelTest {};

TEST_F (PanelPictures, EveryPanelRendersWithinItsBackground)
{
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("special-panels");
    ASSERT_TRUE (folder.createDirectory());

    for (auto [id, model] : { std::pair { bricDevice, "BRIC_M7" }, std::pair { tcDevice, "TC_M5000" },
                              std::pair { teleDevice, "TELE_M15" }, std::pair { sumDevice, "RND_SUM" },
                              std::pair { sslDevice, "SSL_BUSPLUS" }, std::pair { limiterDevice, "BM_LIM2" } })
    {
        // Held by the loop and not by the fixture, so each panel is gone before the next one is
        // built.
        auto panel = createEquipComp (session(), equip (id));
        ASSERT_NE (panel, nullptr) << model;
        EXPECT_TRUE (panel->getBackground().isValid()) << model;
        panel->setBounds (panel->getBackgroundBounds());

        for (auto* child : panel->getChildren())
        {
            // Hidden children are not drawn, so their bounds are left unchecked.
            if (child->isVisible())
            {
                EXPECT_TRUE (panel->getLocalBounds().contains (child->getBounds()))
                    << model << ": " << child->getBounds().toString() << " " << typeid (*child).name();
            }
        }

        const auto picture = snapshot (*panel);
        const auto file = folder.getChildFile (juce::String (model) + ".png");
        // juce::FileOutputStream appends to an existing file. Without the delete, a second run
        // would write its PNG behind the old one.
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, out)) << model;
        EXPECT_GT (out.getPosition(), 1000) << model;
    }
}

TEST_F (PanelPictures, KnobsAndReelsShowTheirFrames)
{
    auto& bric = makePanel<BRIC_M7> (bricDevice);
    auto& modulation = bric.getKnob (bric::modulation);
    modulation.setValue (11, juce::sendNotificationSync);   // the end of its range
    auto picture = snapshot (bric);
    // The filmstrip spans the knob's own range: 0 shows frame 0 and 11 shows frame 89.
    EXPECT_EQ (frameMarkerAt (picture, modulation.getX() + 1, modulation.getY()), 89);
    modulation.setValue (0, juce::sendNotificationSync);
    picture = snapshot (bric);
    EXPECT_EQ (frameMarkerAt (picture, modulation.getX() + 1, modulation.getY()), 0);

    // TC_M5000: a knob with a caption draws its frame 4 right and 12 down, one without 6 down.
    auto& tc = makePanel<TC_M5000> (tcDevice);
    auto& decay = tc.getKnob (m5000::decay);
    auto& mix = tc.getKnob (m5000::mix);
    // Set through the parameter this time, so the picture also shows that the knob follows
    // automation.
    automate ("TC_M5000_1: Decay", 600.0f);
    automate ("TC_M5000_1: Mix", 0.0f);
    picture = snapshot (tc);
    // The marker is read one pixel in from the frame's left edge, hence 4 + 1 = 5 here and 0 + 1
    // for Mix.
    EXPECT_EQ (frameMarkerAt (picture, decay.getX() + 5, decay.getY() + 12), 89);
    EXPECT_EQ (frameMarkerAt (picture, mix.getX() + 1, mix.getY() + 6), 0);

    // TELE_M15: the reels half a turn apart while they turn.
    auto& tele = makePanel<TELE_M15> (teleDevice);
    tele.getRecPlay().setToggleState (true, juce::sendNotification);
    // Called by hand for a single step, so the frames are known without waiting for the timer: the
    // first reel is at 1 and the second 45 frames on, at 46.
    tele.timerCallback (TELE_M15::reelTimerId);
    picture = snapshot (tele);
    const auto& reel1 = tele.getReel (0);
    const auto& reel2 = tele.getReel (1);
    EXPECT_EQ (frameMarkerAt (picture, reel1.getX() + 1, reel1.getY()), 1);
    EXPECT_EQ (frameMarkerAt (picture, reel2.getX() + 1, reel2.getY()), 46);
}
