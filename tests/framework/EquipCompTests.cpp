// The panel base: background, link modes between a panel's paired controls, device presets in the
// user presets file.

#include "tests/framework/FrameworkTestPanel.h"
#include "tests/support/gui/GuiFixture.h"

#include "core/Folders.h"
#include "panels/framework/DevicePresets.h"
#include "tools/art/FrameMarker.h"

namespace tessivox::test
{
// Checks EquipComp through TestPanel in two areas: how a link mode carries a change between paired
// controls and on to a parameter, and how user presets are kept both in the session's equipment
// tree and in the file on disk. The link tests pair controls by position, then call
// addLinkListeners, and only after that set the link mode. Slider tests run the message loop
// before they look at the partner, while switch tests look at once. The preset tests read the same
// tree that the panel writes, so they see its changes without reloading anything.
class EquipCompTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        makeOfflineProcessor();
    }

    // NEVE_33609N_1: controls 0/1 Limit Thresh L/R (0..22), 12/13 Comp Gain L/R (0..10),
    // 20/21 Bypass L/R.
    std::unique_ptr<TestPanel> n33609 (std::vector<int> knobs, std::vector<int> switches = {})
    {
        // Controls are chosen by control number but found afterwards by position: { 12, 13 }
        // become knobs[0] and knobs[1], while getParams() is still indexed by control number.
        return std::make_unique<TestPanel> (session(), makeEquip (5, "NEVE_33609N_1", "NEVE_33609N"), knobs, switches);
    }

    // Creates the model's element when it is missing, so the result is never null and a model
    // without presets can still be asked for its child count.
    juce::XmlElement* userModel (const juce::String& model)
    {
        return &devicePresets::findOrCreateEquipElement (*session().getPresets().getUserEquipment(), model);
    }
};

TEST_F (EquipCompTest, DrawsItsBackgroundAtItsNaturalSize)
{
    auto panel = n33609 ({});
    EXPECT_EQ (panel->getBackgroundBounds(), juce::Rectangle<int> (400, 120));
    // The marker is read back from one pixel of the drawn panel, so this covers the picture itself
    // and not only its reported size.
    EXPECT_EQ (art::decodeMarker (snapshot (*panel).getPixelAt (5, 0), art::backgroundTag), 0);
}

TEST_F (EquipCompTest, RelativeSlidersKeepTheirDifference)
{
    auto panel = n33609 ({ 0, 1 });
    panel->pairKnobs (0, 1);
    panel->addLinkListeners();
    auto& left = *panel->knobs[0];
    auto& right = *panel->knobs[1];

    left.setValue (3.0, juce::sendNotificationSync);
    right.setValue (5.0, juce::sendNotificationSync);
    // Both values are set before the mode, because the difference at this moment, 5 - 3 = 2, is
    // the one that later moves keep.
    panel->setLinkMode (EquipComp::linkRelative);

    // 4 + 2 = 6 on the right.
    left.setValue (4.0, juce::sendNotificationSync);
    pump (50);
    EXPECT_EQ (right.getValue(), 6.0);

    // The link works from the right as well: 2 - 2 = 0, which is just inside the range, so nothing
    // is clamped.
    right.setValue (2.0, juce::sendNotificationSync);
    pump (50);
    EXPECT_EQ (left.getValue(), 0.0);
}

TEST_F (EquipCompTest, RelativeClampingPullsTheMovedSliderBack)
{
    auto panel = n33609 ({ 12, 13 });   // 0..10
    panel->pairKnobs (0, 1);
    panel->addLinkListeners();
    auto& left = *panel->knobs[0];
    auto& right = *panel->knobs[1];

    left.setValue (6.0, juce::sendNotificationSync);
    right.setValue (9.0, juce::sendNotificationSync);
    panel->setLinkMode (EquipComp::linkRelative);

    // The difference is 3, so the right slider would need 11 but stops at its maximum of 10. The
    // left one then goes back to 10 - 3 = 7, which keeps the difference at the cost of the user's
    // own move.
    left.setValue (8.0, juce::sendNotificationSync);
    pump (100);
    EXPECT_EQ (right.getValue(), 10.0);
    EXPECT_EQ (left.getValue(), 7.0);
}

TEST_F (EquipCompTest, AbsoluteMovesTheRightSliderAndItsParameter)
{
    auto panel = n33609 ({ 0, 1 });
    panel->pairKnobs (0, 1);
    panel->addLinkListeners();
    panel->knobs[0]->setValue (11.0, juce::sendNotificationSync);
    // Setting the mode is enough to bring the right slider to 11; the left one does not move
    // again.
    panel->setLinkMode (EquipComp::linkAbsolute);
    pump (50);

    EXPECT_EQ (panel->knobs[1]->getValue(), 11.0);
    // The parameter stores a value from 0 to 1, so it is converted back to the control's 0..22
    // range before comparing.
    EXPECT_FLOAT_EQ (panel->getParams()[1]->convertFrom0to1 (panel->getParams()[1]->getValue()), 11.0f);

    panel->setLinkMode (EquipComp::linkNone);
    panel->knobs[0]->setValue (2.0, juce::sendNotificationSync);
    pump (50);
    // Unlinking leaves the right slider at its last linked value.
    EXPECT_EQ (panel->knobs[1]->getValue(), 11.0);
}

TEST_F (EquipCompTest, AbsoluteSwitchesTurnTheRightOnAndItsParameterFollows)
{
    auto panel = n33609 ({}, { 20, 21 });
    panel->pairSwitches (0, 1);
    panel->addLinkListeners();
    auto& left = *panel->switches[0];
    auto& right = *panel->switches[1];

    left.setToggleState (true, juce::sendNotificationSync);
    // With no link mode set yet, the listeners alone must not pass the change on.
    EXPECT_FALSE (right.getToggleState());

    panel->setLinkMode (EquipComp::linkAbsolute);
    EXPECT_TRUE (right.getToggleState());
    EXPECT_EQ (panel->getParams()[21]->getValue(), 1.0f);
}

TEST_F (EquipCompTest, InvertedRelativeSwitchesMoveOpposite)
{
    auto panel = n33609 ({}, { 20, 21 });
    panel->pairSwitches (0, 1);
    panel->addLinkListeners();
    auto& left = *panel->switches[0];
    auto& right = *panel->switches[1];

    right.setToggleState (true, juce::sendNotificationSync);
    // The switches differ here (left off, right on), and relative mode keeps them different.
    panel->setLinkMode (EquipComp::linkRelative);

    left.setToggleState (true, juce::sendNotificationSync);
    EXPECT_FALSE (right.getToggleState());
    EXPECT_EQ (panel->getParams()[21]->getValue(), 0.0f);

    // Automation of the right switch reaches the left one through the attachment.
    panel->getParams()[21]->setValueNotifyingHost (1.0f);
    EXPECT_FALSE (left.getToggleState());
}

TEST_F (EquipCompTest, SavingUnderAnExistingNameReplacesThatPreset)
{
    auto panel = n33609 ({ 0 });
    panel->knobs[0]->setValue (4.0, juce::sendNotificationSync);
    ASSERT_TRUE (panel->saveUserPreset ("Tight"));
    panel->knobs[0]->setValue (9.0, juce::sendNotificationSync);
    ASSERT_TRUE (panel->saveUserPreset ("Tight"));
    ASSERT_TRUE (panel->saveUserPreset ("Other"));

    EXPECT_EQ (devicePresets::getPresetNames (*session().getPresets().getUserEquipment(), "NEVE_33609N"),
               juce::StringArray ({ "Tight", "Other" }));

    // Moves the knob away first, so that only loading can produce the 9, the value of the second
    // save and not the 4 of the first.
    panel->knobs[0]->setValue (0.0, juce::sendNotificationSync);
    panel->loadUserPreset ("Tight");
    EXPECT_EQ (panel->knobs[0]->getValue(), 9.0);

    // The file holds what the tree holds.
    const auto text = Folders::userPresetsFile().loadFileAsString();
    // The first and last positions agree only when the name does not occur twice.
    EXPECT_EQ (text.indexOf ("name=\"Tight\""), text.lastIndexOf ("name=\"Tight\""));

    ASSERT_TRUE (panel->deleteUserPreset ("Tight"));
    EXPECT_EQ (devicePresets::getPresetNames (*session().getPresets().getUserEquipment(), "NEVE_33609N"),
               juce::StringArray ({ "Other" }));
    // Deleting writes the file too, with no separate save.
    EXPECT_FALSE (Folders::userPresetsFile().loadFileAsString().contains ("Tight"));
}

TEST_F (EquipCompTest, EmptyPresetNamesDoNothing)
{
    auto panel = n33609 ({ 0 });
    // An empty name counts as success, so a true result does not prove that a preset was stored.
    EXPECT_TRUE (panel->saveUserPreset ({}));
    EXPECT_TRUE (panel->deleteUserPreset ({}));
    EXPECT_EQ (userModel ("NEVE_33609N")->getNumChildElements(), 0);
}

TEST_F (EquipCompTest, AFailedPresetsWriteIsReportedAndTheTreeKept)
{
    auto panel = n33609 ({ 0 });
    const auto file = Folders::userPresetsFile();
    ASSERT_TRUE (file.createDirectory());   // nothing can be written where the file should be

    // A failed write does not undo the change in the tree: the preset stays there for the session
    // although the file never received it.
    EXPECT_FALSE (panel->saveUserPreset ("Lost"));
    EXPECT_TRUE (file.isDirectory());
    EXPECT_EQ (devicePresets::getPresetNames (*session().getPresets().getUserEquipment(), "NEVE_33609N"),
               juce::StringArray ({ "Lost" }));

    // The user is told; close the alert.
    pump (50);
    bool shown = false;

    // Counts downwards, so a window leaving the list does not make the loop skip another.
    for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
    {
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
        {
            shown = true;
            alert->exitModalState (0);
        }
    }

    // Lets the dismissal of the alert finish before the test ends.
    pump (50);
    EXPECT_TRUE (shown);
    // The directory occupies the path of the presets file, so it has to go before a file can be
    // written there again.
    file.deleteRecursively();
}

TEST_F (EquipCompTest, APanelWithoutParametersStillKeepsPresets)
{
    EquipComp panel (session(), makeEquip (9, "WAVES_L2_1", "WAVES_L2"), "WAVES_L2/l2_ultramaximizer.jpg");
    EXPECT_EQ (panel.getNumControls(), 0);
    ASSERT_TRUE (panel.saveUserPreset ("Empty"));

    auto* preset = devicePresets::findPresetElement (*session().getPresets().getUserEquipment(), "WAVES_L2", "Empty");
    ASSERT_NE (preset, nullptr);
    // With no controls to record, the preset is a named element without children, and it must
    // still be found and deleted by name.
    EXPECT_EQ (preset->getNumChildElements(), 0);
    EXPECT_TRUE (panel.deleteUserPreset ("Empty"));
}
} // namespace tessivox::test
