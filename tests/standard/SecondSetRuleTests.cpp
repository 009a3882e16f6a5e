// The rules some second-set models add to the pattern: lamps and lights that follow switches (by
// click, host automation and presets), the RND_MBC Transformer rule and its Silk cover, the
// GR_MAQ2NV bands, the RND_OPFET routing lamps and Grit rule, the WESA_NG Channel Config pictures,
// two switches on one control, and widgets the mouse passes through.

#include "tests/standard/PanelFixture.h"

#include "panels/framework/FilmstripWidgets.h"
#include "panels/framework/ImageRoots.h"
#include "panels/framework/Lamps.h"
#include "panels/standard/SecondSetModels.h"
#include "tools/art/FrameMarker.h"

namespace tessivox::test
{
namespace
{
class SecondSetRuleTest : public PanelTest
{
protected:
    // Applies a device preset that sets one control (normalised value), as the slot header does.
    static void applyPreset (StandardPanel& panel, int control, double normalised)
    {
        juce::XmlElement preset ("Preset");
        auto* entry = preset.createNewChildElement ("PARAM");
        entry->setAttribute ("id", control);
        entry->setAttribute ("value", normalised);
        panel.applyState (&preset);
        pumpMessages (20);
    }

    // What the panel draws at a point: the frame marker of a stand-in strip (frame tag), or -2
    // for a plain stand-in picture (its top row carries the picture tag), or -1 for neither.
    static int drawnAt (StandardPanel& panel, juce::Point<int> point)
    {
        const auto picture = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);
        const auto pixel = picture.getPixelAt (point.x, point.y);

        if (art::decodeMarker (pixel, art::backgroundTag) == 0)
            return -2;

        return art::decodeMarker (pixel);
    }
};

TEST_F (SecondSetRuleTest, OverEngageLampFollowsEngageAlone)
{
    auto panel = make<OVER_3706> ("OVER_3706");
    auto& lamp = rowWidget<LED> (*panel, 8);
    EXPECT_TRUE (lamp.getState());   // Engage is in by default

    clickButton (control<SwitchCustom> (*panel, 0));
    EXPECT_FALSE (lamp.getState());

    clickButton (control<SwitchCustom> (*panel, 1));   // Non Linear has no lamp
    EXPECT_FALSE (lamp.getState());

    setFromHost ("OVER_3706_1", 0, 1.0f);
    EXPECT_TRUE (lamp.getState());
}

TEST_F (SecondSetRuleTest, RndMbcSilkIsUsableOnlyWhileTheTransformerIsIn)
{
    const juce::Point<int> silkCorner (492, 75);

    for (const auto* instance : { "RND_MBC_1", "RND_MBC_2" })
    {
        SCOPED_TRACE (instance);
        auto panel = make<RND_MBC> ("RND_MBC", instance);
        auto& silk = control<SwitchDiscrete> (*panel, 8);
        auto& transformer = control<SwitchCustom> (*panel, 6);

        // Transformer off: Silk disabled, the cover over it.
        EXPECT_FALSE (silk.isEnabled());
        EXPECT_EQ (drawnAt (*panel, silkCorner), -2);

        // A click on the disabled switch changes nothing.
        click (silk);
        pumpMessages (10);
        EXPECT_EQ (valueOf (instance, 8), 0.0f);

        clickButton (transformer);
        EXPECT_TRUE (silk.isEnabled());
        EXPECT_EQ (drawnAt (*panel, silkCorner), 0);
        click (silk);
        pumpMessages (10);
        EXPECT_EQ (valueOf (instance, 8), 1.0f);
        EXPECT_EQ (drawnAt (*panel, silkCorner), 1);

        // Automation and a device preset have the same effect as a click.
        setFromHost (instance, 6, 0.0f);
        EXPECT_FALSE (silk.isEnabled());
        EXPECT_EQ (drawnAt (*panel, silkCorner), -2);

        applyPreset (*panel, 6, 1.0);
        EXPECT_TRUE (silk.isEnabled());

        // Disabled, Silk still takes automation, which is kept.
        applyPreset (*panel, 6, 0.0);
        setFromHost (instance, 8, 2.0f);
        EXPECT_EQ (silk.getValue(), 2.0);
    }

    // A panel built while the Transformer is in shows Silk enabled and uncovered at once.
    setFromHost ("RND_MBC_1", 6, 1.0f);
    auto again = make<RND_MBC> ("RND_MBC");
    EXPECT_TRUE (control<SwitchDiscrete> (*again, 8).isEnabled());
    EXPECT_EQ (drawnAt (*again, silkCorner), 2);
}

TEST_F (SecondSetRuleTest, RndMbcWithoutItsCoverPictureStillDisablesSilk)
{
    // The stand-in art of RND_MBC without the cover picture.
    const auto root = juce::File::createTempFile ("standin");
    const auto equipment = root.getChildFile ("Equipment");
    ASSERT_TRUE (standinArtFolder().getChildFile ("Equipment/RND_MBC").copyDirectoryTo (equipment.getChildFile ("RND_MBC")));
    ASSERT_TRUE (equipment.getChildFile ("RND_MBC/button_off.png").deleteFile());
    ImageRoots::setForTests ({ equipment, {}, {} });

    {
        auto panel = make<RND_MBC> ("RND_MBC");
        EXPECT_FALSE (control<SwitchDiscrete> (*panel, 8).isEnabled());

        // Silk itself shows through, at half opacity: neither a cover nor a full frame.
        EXPECT_EQ (drawnAt (*panel, { 492, 75 }), -1);
    }

    root.deleteRecursively();
}

TEST_F (SecondSetRuleTest, MaqShapeLightsShowOnlyWhileTheirBandIsOn)
{
    // Built with Low and HighMid off, LowMid and High on, Bypass L on.
    for (auto [c, on] : { std::pair { 2, 0.0f }, { 6, 1.0f }, { 10, 0.0f }, { 14, 1.0f }, { 0, 1.0f } })
        setFromHost ("GR_MAQ2NV_1", c, on);

    setFromHost ("GR_MAQ2NV_1", 9, 2.0f);
    auto panel = make<GR_MAQ2NV> ("GR_MAQ2NV");
    const auto light = [&] (int c) -> juce::Component& { return *panel->getControlWidget (c); };

    EXPECT_TRUE (rowWidget<LED> (*panel, 27).getState());   // the Bypass lamp, lit at once
    EXPECT_FALSE (light (5).isVisible());
    EXPECT_TRUE (light (9).isVisible());
    EXPECT_FALSE (light (13).isVisible());
    EXPECT_TRUE (light (17).isVisible());

    // All-off pictures stand in for the hidden lights; shown lights show their own frames.
    EXPECT_EQ (drawnAt (*panel, light (5).getPosition()), -2);
    EXPECT_EQ (drawnAt (*panel, light (9).getPosition()), 2);
    EXPECT_EQ (drawnAt (*panel, light (13).getPosition()), -2);
    EXPECT_EQ (drawnAt (*panel, light (17).getPosition()), 0);

    // Turning a band on shows its light at its parameter's frame; off brings the picture back.
    setFromHost ("GR_MAQ2NV_1", 13, 1.0f);
    setFromHost ("GR_MAQ2NV_1", 10, 1.0f);
    EXPECT_TRUE (light (13).isVisible());
    EXPECT_EQ (drawnAt (*panel, light (13).getPosition()), 1);

    clickButton (control<SwitchCustom> (*panel, 6));
    EXPECT_FALSE (light (9).isVisible());
    EXPECT_EQ (drawnAt (*panel, light (9).getPosition()), -2);

    // The lights take no mouse: a press reaches what lies beneath.
    for (auto c : { 5, 9, 13, 17 })
        EXPECT_NE (panel->getComponentAt (light (c).getBounds().getCentre()), &light (c)) << c;

    setFromHost ("GR_MAQ2NV_1", 0, 0.0f);
    EXPECT_FALSE (rowWidget<LED> (*panel, 27).getState());
}

TEST_F (SecondSetRuleTest, OpfetRoutingLampsFollowXOverInAndFlip)
{
    auto panel = make<RND_OPFET> ("RND_OPFET");
    const auto lit = [&]
    {
        juce::String lamps;

        for (int lamp = 0; lamp < 8; ++lamp)
            if (rowWidget<LED> (*panel, 23 + lamp).getState())
                lamps << (lamp + 1);

        return lamps;
    };

    EXPECT_EQ (lit(), "16");

    clickButton (control<SwitchCustom> (*panel, 12));   // Flip
    EXPECT_EQ (lit(), "25");

    setFromHost ("RND_OPFET_1", 10, 1.0f);   // X Over In, by automation
    EXPECT_EQ (lit(), "47");

    applyPreset (*panel, 12, 0.0);
    EXPECT_EQ (lit(), "38");
}

TEST_F (SecondSetRuleTest, OpfetGritTakesTheFetSideChainFilterOutOfUse)
{
    auto panel = make<RND_OPFET> ("RND_OPFET");
    auto& scHpf = control<SwitchCustom> (*panel, 4);
    EXPECT_TRUE (scHpf.isEnabled());

    clickButton (control<SwitchCustom> (*panel, 8));
    EXPECT_FALSE (scHpf.isEnabled());
    EXPECT_TRUE (control<SwitchCustom> (*panel, 16).isEnabled());   // the Opto side keeps its own

    setFromHost ("RND_OPFET_1", 8, 0.0f);
    EXPECT_TRUE (scHpf.isEnabled());

    // A panel opened while Grit is in shows the filter switch out of use at once.
    setFromHost ("RND_OPFET_2", 8, 1.0f);
    auto second = make<RND_OPFET> ("RND_OPFET", "RND_OPFET_2");
    EXPECT_FALSE (control<SwitchCustom> (*second, 4).isEnabled());
}

TEST_F (SecondSetRuleTest, WesaChannelConfigPicturesTurnRedOnlyWithBothIronsIn)
{
    auto panel = make<WESA_NG> ("WESA_NG");
    const auto halfHeight = [] (const char* file) { return images::loadEquipmentImage (file).getHeight() / 2; };
    const auto green = halfHeight ("WESA_NG/white_green_button_2f.png");
    const auto red = halfHeight ("WESA_NG/white_red_button_2f.png");
    ASSERT_NE (green, red);   // the stand-ins tell the two pictures apart by size

    const auto shown = [&]
    {
        for (auto row : { 47, 48, 49 })
            EXPECT_EQ (rowWidget<juce::ImageButton> (*panel, row).getNormalImage().getHeight(),
                       rowWidget<juce::ImageButton> (*panel, 47).getNormalImage().getHeight());

        return rowWidget<juce::ImageButton> (*panel, 47).getNormalImage().getHeight();
    };

    EXPECT_EQ (shown(), green);
    setFromHost ("WESA_NG_1", 6, 1.0f);
    EXPECT_EQ (shown(), green);
    setFromHost ("WESA_NG_1", 18, 1.0f);
    EXPECT_EQ (shown(), red);
    EXPECT_EQ (rowWidget<juce::ImageButton> (*panel, 48).getHeight(), red);
    applyPreset (*panel, 6, 0.0);
    EXPECT_EQ (shown(), green);

    // The Ratio displays and Iron lamps take no mouse: the buttons beneath are reached.
    for (auto row : { 10, 13, 34, 37 })
        EXPECT_NE (panel->getComponentAt (panel->getRowComponent (row)->getBounds().getCentre()), panel->getRowComponent (row))
            << row;
}

TEST_F (SecondSetRuleTest, TwoWidgetsOnOneControlFollowEachOther)
{
    // RND_MBT: two switches for Ratio In; WESA_NG: a knob and its ring.
    auto mbt = make<RND_MBT> ("RND_MBT");
    auto& push = rowWidget<SwitchCustom> (*mbt, 12);
    auto& legend = rowWidget<SwitchCustom> (*mbt, 13);

    clickButton (legend);
    EXPECT_TRUE (push.getToggleState());
    EXPECT_EQ (valueOf ("RND_MBT_1", 12), 1.0f);
    clickButton (push);
    EXPECT_FALSE (legend.getToggleState());

    auto wesa = make<WESA_NG> ("WESA_NG");
    auto& ring = rowWidget<SliderContinuous> (*wesa, 1);
    rowWidget<SliderContinuous> (*wesa, 0).setValue (0.25, juce::sendNotificationSync);
    pumpMessages (10);
    EXPECT_EQ (ring.getValue(), 0.25);
    EXPECT_EQ (ring.getShownFrame(), 4);
}

TEST_F (SecondSetRuleTest, XfiltLampsFollowTheirSwitchesAndHitItShowsNothing)
{
    auto panel = make<ELY_XFILT> ("ELY_XFILT");
    const auto lampAt = [&] (int x) -> Indicator&
    {
        for (auto* child : panel->getChildren())
            if (auto* lamp = dynamic_cast<Indicator*> (child); lamp != nullptr && lamp->getX() == x)
                return *lamp;

        throw std::logic_error ("no lamp");
    };

    setFromHost ("ELY_XFILT_1", 8, 1.0f);   // High Cut
    EXPECT_EQ (lampAt (610).getFrame(), 1);

    clickButton (control<SwitchCustom> (*panel, 5));   // Low Cut
    EXPECT_EQ (lampAt (360).getFrame(), 1);
    applyPreset (*panel, 5, 0.0);
    EXPECT_EQ (lampAt (360).getFrame(), 0);

    // Hit It has no widget: its automation changes nothing on the panel.
    const auto before = panel->createComponentSnapshot (panel->getLocalBounds());
    setFromHost ("ELY_XFILT_1", 4, 1.0f);
    const auto after = panel->createComponentSnapshot (panel->getLocalBounds());

    for (int y = 0; y < before.getHeight(); y += 3)
        for (int x = 0; x < before.getWidth(); x += 3)
            ASSERT_EQ (before.getPixelAt (x, y), after.getPixelAt (x, y)) << x << ", " << y;
}

TEST_F (SecondSetRuleTest, ClickedMultiPositionSwitchesWrapAndTheirPartnersFollow)
{
    auto creme = make<TEG_CREME> ("TEG_CREME");

    for (float expected : { 0.0f, 1.0f, 2.0f })   // from its default, 2
    {
        click (control<SwitchDiscrete> (*creme, 0));
        pumpMessages (10);
        EXPECT_EQ (valueOf ("TEG_CREME_1", 0), expected);
    }

    // FA_TMEQ: a Q switch at its last position steps to 0, and its linked partner with it.
    auto fa = make<FA_TMEQ> ("FA_TMEQ");
    fa->setLinkMode (EquipComp::linkAbsolute);
    setFromHost ("FA_TMEQ_1", 16, 2.0f);
    EXPECT_EQ (valueOf ("FA_TMEQ_1", 21), 2.0f);
    click (control<SwitchDiscrete> (*fa, 16));
    pumpMessages (20);
    EXPECT_EQ (valueOf ("FA_TMEQ_1", 16), 0.0f);
    EXPECT_EQ (valueOf ("FA_TMEQ_1", 21), 0.0f);
}

TEST_F (SecondSetRuleTest, RelativeLinkingKeepsTheOffsetRecordedWhenChosen)
{
    auto panel = make<HA_ZULU> ("HA_ZULU");
    setFromHost ("HA_ZULU_1", 1, 3.0f);   // Bias Left
    setFromHost ("HA_ZULU_1", 5, 5.0f);   // Bias Right

    panel->setLinkMode (EquipComp::linkRelative);
    control<SliderDiscrete> (*panel, 1).setValue (6.0, juce::sendNotificationSync);
    pumpMessages (20);
    EXPECT_EQ (valueOf ("HA_ZULU_1", 5), 8.0f);

    panel->setLinkMode (EquipComp::linkAbsolute);
    pumpMessages (20);
    control<SliderDiscrete> (*panel, 1).setValue (7.0, juce::sendNotificationSync);
    pumpMessages (20);
    EXPECT_EQ (valueOf ("HA_ZULU_1", 5), 7.0f);
}

TEST_F (SecondSetRuleTest, XlLampsGlowAboveTheirDimmedBulbs)
{
    auto panel = make<AS_XL305R> ("AS_XL305R");

    for (auto [lamp, bulb] : { std::pair { 16, 18 }, { 17, 19 } })
    {
        EXPECT_TRUE (rowWidget<FillLEDIndicator> (*panel, lamp).isAlwaysOnTop());
        EXPECT_FALSE (rowWidget<LED> (*panel, bulb).getState());
        EXPECT_NEAR (rowWidget<LED> (*panel, bulb).getAlpha(), 0.9f, 0.003f);
        EXPECT_GT (panel->getIndexOfChildComponent (panel->getRowComponent (lamp)),
                   panel->getIndexOfChildComponent (panel->getRowComponent (bulb)));
    }
}
} // namespace
} // namespace tessivox::test
