// The dual-mono slot header: pairing the two panels' link controls, the link modes, which panel
// the presets act on, its chain-preset element and its layout.

#include "panels/framework/DevicePresets.h"
#include "panels/framework/DualTitleComp.h"
#include "tests/framework/FrameworkTestPanel.h"
#include "tests/slots/SlotFixture.h"

using namespace tessivox::test;
using namespace ClientAudio;

namespace
{
// A panel bound to its unit's parameters: a knob on control 0 (Input) and a switch on control 4,
// both offered for pairing.
struct BoundPanel : TestPanel
{
    BoundPanel (Session& s, EquipPtr e) : TestPanel (s, std::move (e), { 0 }, { 4 }) {}
    // Hands out the first knob and the first switch, the ones for controls 0 and 4, so two such
    // panels form one slider pair and one button pair.
    std::vector<juce::Slider*> getLinkSliders() override { return { knobs[0].get() }; }
    std::vector<juce::Button*> getLinkButtons() override { return { switches[0].get() }; }
};

// Builds the same panel type for either unit and ignores the header controls. The tests that use
// it can therefore cast both of the header's panels to BoundPanel.
const TitleComp::PanelMaker boundPanels = [] (Session& s, EquipPtr e, const PanelHeaderControls&)
{
    return std::make_unique<BoundPanel> (s, std::move (e));
};
} // namespace

// Builds a dual-mono header over slot 0 and gives typed access to its two panels. The header's own
// link handling does the work under test; the fixture only chooses how many controls each side
// offers and pumps messages so that posted updates arrive before a test looks at them.
class DualHeaderTest : public SlotTest
{
protected:
    // The left unit's panel gets `leftSliders` link sliders, the right one `rightSliders`; each
    // gets `buttons` link buttons.
    std::unique_ptr<DualTitleComp> dual (int leftSliders, int rightSliders, int buttons = 0)
    {
        // Two different devices share the slot, because the maker below tells left from right by
        // the equipment id alone.
        buildRack ({ { monoDevice, monoPartner } });
        // The counts are captured by value, so the maker stays valid even if it is called after
        // this function has returned.
        const auto maker = [=] (Session& s, EquipPtr e, const PanelHeaderControls&) -> std::unique_ptr<EquipComp>
        {
            const int n = e->equipId == monoDevice ? leftSliders : rightSliders;
            return std::make_unique<PairedPanel> (s, std::move (e), n, buttons);
        };

        auto header = std::make_unique<DualTitleComp> (0, session(), equip (monoDevice), equip (monoPartner), false, maker);
        header->setBounds (0, 230, 1280, 433);
        pumpMessages (50);   // the stored link mode (Absolute) arrives
        return header;
    }

    // Only for headers made by dual(): with panels of another type the cast gives null, which is
    // dereferenced here.
    static PairedPanel& left (DualTitleComp& h) { return *dynamic_cast<PairedPanel*> (h.getLeftPanel()); }
    static PairedPanel& right (DualTitleComp& h) { return *dynamic_cast<PairedPanel*> (h.getRightPanel()); }

    // Picks a mode the way a user would: 1 is None, 2 Absolute, 3 Relative. The combo's listeners
    // run before setSelectedId returns, and the pump then delivers whatever they posted.
    static void setLinkMode (DualTitleComp& h, int mode)
    {
        h.getLinkCombo().setSelectedId (mode, juce::sendNotificationSync);
        pumpMessages (20);
    }
};

TEST_F (DualHeaderTest, PairsOnlyAsManyAsBothPanelsHave)
{
    auto h = dual (3, 2);
    // Three left sliders against two right ones give two pairs; the smaller count decides.
    ASSERT_EQ (h->getSliderPairs().size(), 2u);
    EXPECT_EQ (h->getLinkMode(), 2);
    EXPECT_TRUE (h->getLinkCombo().isEnabled());

    left (*h).sliders[0]->setValue (4.0, juce::sendNotificationSync);
    pumpMessages (20);
    EXPECT_DOUBLE_EQ (right (*h).sliders[0]->getValue(), 4.0);

    // The third left slider has no partner.
    const auto before = right (*h).sliders[1]->getValue();
    left (*h).sliders[2]->setValue (7.0, juce::sendNotificationSync);
    pumpMessages (20);
    EXPECT_DOUBLE_EQ (right (*h).sliders[1]->getValue(), before);
}

TEST_F (DualHeaderTest, AbsoluteCopiesAndRelativeKeepsTheDistance)
{
    auto h = dual (2, 2, 1);
    // None comes first so that the two sides can be set apart; in Absolute the right slider's 5.0
    // would also pull the left one away from 3.0.
    setLinkMode (*h, 1);

    left (*h).sliders[0]->setValue (3.0, juce::sendNotificationSync);
    right (*h).sliders[0]->setValue (5.0, juce::sendNotificationSync);
    left (*h).buttons[0]->setToggleState (true, juce::sendNotificationSync);
    pumpMessages (20);
    EXPECT_FALSE (right (*h).buttons[0]->getToggleState());   // None: independent

    // Relative keeps the right values and their distance.
    setLinkMode (*h, 3);
    EXPECT_DOUBLE_EQ (right (*h).sliders[0]->getValue(), 5.0);
    // The offset is right minus left: 5.0 - 3.0 = 2.0.
    EXPECT_FLOAT_EQ (h->getSliderPairs()[0].offset, 2.0f);
    EXPECT_TRUE (right (*h).buttons[0]->getToggleState());    // buttons mirror in both modes

    // The right side follows at left plus offset: 4.5 + 2.0 = 6.5.
    left (*h).sliders[0]->setValue (4.5, juce::sendNotificationSync);
    pumpMessages (20);
    EXPECT_DOUBLE_EQ (right (*h).sliders[0]->getValue(), 6.5);

    // Moving the right side applies the offset the other way: 8.0 - 2.0 = 6.0 on the left.
    right (*h).sliders[0]->setValue (8.0, juce::sendNotificationSync);
    pumpMessages (20);
    EXPECT_DOUBLE_EQ (left (*h).sliders[0]->getValue(), 6.0);

    // Absolute copies every paired left value and state to the right at once.
    left (*h).buttons[0]->setToggleState (false, juce::dontSendNotification);
    setLinkMode (*h, 2);
    EXPECT_DOUBLE_EQ (right (*h).sliders[0]->getValue(), 6.0);
    EXPECT_FALSE (right (*h).buttons[0]->getToggleState());
    EXPECT_EQ ((int) slot (0).getProperty ("link"), 2);

    // Clicks mirror both ways, and never invert.
    right (*h).buttons[0]->triggerClick();
    pumpMessages (20);
    EXPECT_TRUE (left (*h).buttons[0]->getToggleState());
}

TEST_F (DualHeaderTest, PresetsActOnThePanelInFront)
{
    {
        auto& store = session().getPresets();
        const auto hold = store.lock();
        devicePresets::findOrCreateEquipElement (*store.getFactoryEquipment(), "API_5500").createNewChildElement ("Preset")->setAttribute ("name", "Bright");
    }

    auto h = dual (1, 1);
    EXPECT_TRUE (h->getLeftButton().getToggleState());
    EXPECT_EQ (h->getCurrentPanel(), h->getLeftPanel());
    EXPECT_EQ (h->getTitleLabel().getText(), "Mono Nine");   // cut before " (#"
    EXPECT_EQ (h->getLeftButton().getBounds(), juce::Rectangle<int> (357, 399, 45, 25));
    EXPECT_EQ (h->getRightButton().getBounds(), juce::Rectangle<int> (402, 399, 45, 25));

    h->getPresetCombo().setSelectedId (TitleComp::firstFactoryId, juce::sendNotificationSync);
    h->getRightButton().triggerClick();
    pumpMessages (20);
    EXPECT_FALSE (h->getLeftButton().getToggleState());
    EXPECT_EQ (h->getCurrentPanel(), h->getRightPanel());
    // Id 0 is a combo box with nothing selected: the choice made for the left panel does not carry
    // over to the right one.
    EXPECT_EQ (h->getPresetCombo().getSelectedId(), 0);
    // JUCE paints the last child on top, so the right panel being last means it is in front.
    EXPECT_EQ (h->getIndexOfChildComponent (h->getRightPanel()), h->getNumChildComponents() - 1);
    // Drops what the left panel's preset sent, so the next CONTROLS frame can only come from the
    // choice made with the right panel in front.
    studio.clearFrames();

    h->getPresetCombo().setSelectedId (TitleComp::firstFactoryId, juce::sendNotificationSync);
    const auto controls = next (CONTROLS);
    ASSERT_NE (controls, nullptr);
    EXPECT_EQ (controls->controls().equip_id(), monoPartner);
    pumpMessages (20);
    // Still one frame after more pumping: the left panel, now behind, sent nothing.
    EXPECT_EQ (studio.getFrames (CONTROLS).size(), 1u);
}

TEST_F (DualHeaderTest, ChainPresetElement)
{
    auto h = dual (1, 1);
    // Mix and mid/side are moved off their defaults, so the saved values are seen to come from the
    // controls; link stays at the stored Absolute.
    h->getMixSlider().setValue (0.25, juce::sendNotificationSync);
    h->getMidSideCombo().setSelectedId (2, juce::sendNotificationSync);

    juce::XmlElement chain ("RackA");
    h->saveState (chain);
    const auto* saved = chain.getChildByName ("Dual");
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getAttributeName (0), "mix");
    EXPECT_EQ (saved->getAttributeName (1), "link");
    EXPECT_EQ (saved->getAttributeName (2), "mid_side");
    EXPECT_DOUBLE_EQ (saved->getDoubleAttribute ("mix"), 0.25);
    EXPECT_EQ (saved->getIntAttribute ("link"), 2);
    EXPECT_EQ (saved->getIntAttribute ("mid_side"), 2);
    // The left unit's element comes first and the right one's second; applying a preset relies on
    // that order.
    ASSERT_EQ (saved->getNumChildElements(), 2);
    EXPECT_EQ (saved->getChildElement (0)->getStringAttribute ("name"), "API_5500_1");
    EXPECT_EQ (saved->getChildElement (1)->getIntAttribute ("id"), monoPartner);
    studio.clearFrames();

    // Without its attributes: mix 1.0, Absolute, Disabled; both panels get their "Single".
    juce::XmlElement bare ("Dual");
    // An XmlElement owns its children, and these still belong to the saved chain, so copies are
    // added.
    bare.addChildElement (new juce::XmlElement (*saved->getChildElement (0)));
    bare.addChildElement (new juce::XmlElement (*saved->getChildElement (1)));
    // Relative is set first so that the fall back to Absolute shows as a change; mix and mid/side
    // still hold 0.25 and 2 from above.
    setLinkMode (*h, 3);
    h->applyState (&bare);
    pumpMessages (50);
    EXPECT_DOUBLE_EQ (h->getMixSlider().getValue(), 1.0);
    EXPECT_EQ (h->getLinkCombo().getSelectedId(), 2);
    EXPECT_EQ (h->getLinkMode(), 2);
    EXPECT_EQ (h->getMidSideCombo().getSelectedId(), 1);
    EXPECT_NE (next (CONTROLS, 2), nullptr);

    // One child only: both panels re-send their values; mix, link and mid/side stay.
    studio.clearFrames();
    juce::XmlElement single ("Dual");
    // Differs from the 1.0 now on the slider, so reading this attribute despite the missing second
    // child would show.
    single.setAttribute ("mix", 0.5);
    single.addChildElement (new juce::XmlElement (*saved->getChildElement (0)));
    h->applyState (&single);
    pumpMessages (50);
    EXPECT_DOUBLE_EQ (h->getMixSlider().getValue(), 1.0);
    const auto frames = studio.getFrames (CONTROLS);
    ASSERT_EQ (frames.size(), 2u);
    EXPECT_EQ (frames[0].message->controls().equip_id(), monoDevice);
    EXPECT_EQ (frames[1].message->controls().equip_id(), monoPartner);
}

TEST_F (DualHeaderTest, TheRightUnitsParametersAndTheStudioFollow)
{
    buildRack ({ { boundLeft, boundRight } });
    DualTitleComp h (0, session(), equip (boundLeft), equip (boundRight), false, boundPanels);
    h.setBounds (0, 230, 1280, 433);
    pumpMessages (250);   // the first opening sends every bound control once
    // Forgets the opening burst, so what is counted below comes from the two changes on the left
    // panel.
    clearSent();

    auto& leftPanel = dynamic_cast<BoundPanel&> (*h.getLeftPanel());
    leftPanel.knobs[0]->setValue (0.8, juce::sendNotificationSync);
    leftPanel.switches[0]->setToggleState (true, juce::sendNotificationSync);
    pumpMessages (250);

    // Only the left panel was touched. The right unit's parameters change because the header links
    // in Absolute mode and the right panel's controls write to their own parameters.
    EXPECT_FLOAT_EQ (parameter ("UA_1176_2:_Input")->getValue(), 0.8f);
    EXPECT_FLOAT_EQ (parameter ("UA_1176_2:_Ratio_20")->getValue(), 1.0f);

    // Keyed by unit and control, so a repeated send overwrites the earlier one and the last value
    // counts. Two units with two controls each make the four entries expected below.
    std::map<std::pair<int, int>, float> controls;

    for (const auto& m : sent (SET_CONTROL))
        controls[{ m->set_control().equip_id(), m->set_control().control_id() }] = m->set_control().value();

    ASSERT_EQ (controls.size(), 4u);

    for (int id : { (int) boundLeft, (int) boundRight })
    {
        // A missing key would read as 0 here and fail the comparison, so the right count with the
        // wrong controls does not pass.
        EXPECT_NEAR (controls[std::make_pair (id, 0)], 0.8f, 1.0e-6f) << id;
        EXPECT_EQ (controls[std::make_pair (id, 4)], 1.0f) << id;
    }
}

TEST_F (DualHeaderTest, MeterRefreshesReachBothPanels)
{
    auto h = dual (1, 1);
    h->refreshMeters();
    h->refreshMeters();
    // Each refresh of the header reaches each panel once, the one behind as well as the one in
    // front.
    EXPECT_EQ (left (*h).meterRefreshes, 2);
    EXPECT_EQ (right (*h).meterRefreshes, 2);
}

TEST_F (DualHeaderTest, AStoredPairComesBackWithEachUnitsOwnValues)
{
    // Unlinked, or linked at a distance: both units keep what was stored, and Relative takes
    // the stored distance.
    for (const auto& [link, offset] : { std::pair { 1, 0.0f }, std::pair { 3, 0.5f } })
    {
        buildRack ({ { boundLeft, boundRight } });
        DualTitleComp h (0, session(), equip (boundLeft), equip (boundRight), false, boundPanels);
        h.setBounds (0, 230, 1280, 433);
        pumpMessages (50);

        juce::XmlElement stored ("Dual");
        stored.setAttribute ("link", link);

        for (auto value : { 0.2f, 0.7f })
        {
            // The "Single" elements carry no name or id, so position alone assigns them: 0.2 to
            // the left unit, 0.7 to the right.
            auto* param = stored.createNewChildElement ("Single")->createNewChildElement ("PARAM");
            param->setAttribute ("id", 0);
            param->setAttribute ("value", value);
        }

        h.applyState (&stored);
        pumpMessages (50);

        EXPECT_EQ (h.getLinkMode(), link);
        EXPECT_NEAR (parameter ("UA_1176_1:_Input")->getValue(), 0.2f, 1.0e-6f) << link;
        // Fails if restoring the left value drags the right one along, as Absolute would by
        // copying 0.2 over 0.7.
        EXPECT_NEAR (parameter ("UA_1176_2:_Input")->getValue(), 0.7f, 1.0e-6f) << link;
        // Holds for Relative only when the distance is taken with both stored values in place.
        EXPECT_NEAR (h.getSliderPairs()[0].offset, offset, 1.0e-6f) << link;
    }
}
