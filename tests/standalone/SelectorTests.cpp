/*
 * Checks the audio settings from the rule for channel pairs up to the whole dialog, on fake
 * devices. Most tests build a holder around a fake device manager, put a DeviceSelectorComponent
 * on that manager, and compare the boxes and lists of its settings panel with the manager's state.
 * Choices are made through the controls themselves with synchronous notifications, so the device
 * has been switched when the next line runs. Where JUCE reports changes through the message loop,
 * a test pumps it first.
 */
#include "standalone/DeviceSelectorComponent.h"
#include "tests/standalone/StandaloneFixture.h"

using namespace tessivox::test;

namespace
{
// The inputs keep their stereo default, so tests vary only what the selector filters or lists:
// rates and output channels.
FakeDeviceInfo device (const juce::String& name, juce::Array<double> rates = { 44100.0, 48000.0 },
                       juce::StringArray outputs = { "Out 1", "Out 2" })
{
    FakeDeviceInfo info;
    info.name = name;
    info.rates = rates;
    info.outputNames = outputs;
    return info;
}

// Puts text and id of each entry into one string, such as "Mid=2", so one comparison covers order,
// wording and ids.
juce::StringArray itemTexts (const juce::ComboBox& box)
{
    juce::StringArray texts;

    for (int i = 0; i < box.getNumItems(); ++i)
        texts.add (box.getItemText (i) + "=" + juce::String (box.getItemId (i)));

    return texts;
}

juce::StringArray eightOutputs()
{
    juce::StringArray names;

    for (int i = 1; i <= 8; ++i)
        names.add ("Out " + juce::String (i));

    return names;
}
} // namespace

// The part both names share is written once, compared without regard to case and spelled as in the
// first name. It must not cut into a number: "Out 11" and "Out 12" also share the first digit, but
// the result is "11 + 12" and not "11 + 2". Names that share nothing are trimmed and joined whole.
TEST (ChannelPairs, NamesAndTheOnePairRule)
{
    EXPECT_EQ (ChannelSelectorListBox::getNameForChannelPair ("Output 1", "Output 2"), "Output 1 + 2");
    EXPECT_EQ (ChannelSelectorListBox::getNameForChannelPair ("Out 11", "Out 12"), "Out 11 + 12");
    EXPECT_EQ (ChannelSelectorListBox::getNameForChannelPair ("left ", "Right"), "left + Right");
    EXPECT_EQ (ChannelSelectorListBox::getNameForChannelPair ("SPDIF L", "spdif R"), "SPDIF L + R");

    struct Case
    {
        // The bits before the flip, the place to flip, the least and greatest number of set bits
        // allowed, and the bits expected after it.
        int bits, index, min, max, expected;
    };

    // With a minimum and maximum of 1 the flip acts like a radio button. The last two cases have
    // room to spare and so simply toggle: 0b0011 may lose bit 1 because one bit remains, and
    // 0b0000 may gain bit 3.
    for (const auto& c : { Case { 0b0001, 2, 1, 1, 0b0100 },    // an inactive pair takes the one active place
                           Case { 0b0100, 0, 1, 1, 0b0001 },    // below the active one: the highest goes
                           Case { 0b0001, 0, 1, 1, 0b0001 },    // the active pair stays
                           Case { 0b0011, 1, 1, 4, 0b0001 },
                           Case { 0b0000, 3, 0, 2, 0b1000 } })
    {
        juce::BigInteger bits (c.bits);
        ChannelSelectorListBox::flipBit (bits, c.index, c.min, c.max);
        EXPECT_EQ (bits.toInteger(), c.expected) << c.bits << " flip " << c.index;
    }
}

TEST_F (StandaloneTest, OnlyDevicesAndRatesReaching44100AreListed)
{
    // Low ends at 32000 and is left out as a whole. Mid and Exact reach 44100 and are listed;
    // Mid's 32000 must still be missing from its rates.
    auto holder = makeHolder ({ device ("Low", { 8000.0, 22050.0, 32000.0 }),
                                device ("Mid", { 32000.0, 44100.0, 48000.0 }),
                                device ("High", { 96000.0, 48000.0 }),
                                device ("Exact", { 32000.0, 44100.0 }) });
    fakeManager->setCurrentAudioDeviceType ("Fake", true);
    auto setup = fakeManager->getAudioDeviceSetup();
    setup.outputDeviceName = "Mid";
    // The rate decides the times shown beside the buffer sizes: 256 / 48000 s is 5.3 ms and 512 /
    // 48000 s is 10.7 ms.
    setup.sampleRate = 48000.0;
    setup.bufferSize = 512;
    ASSERT_EQ (fakeManager->setAudioDeviceSetup (setup, true), "");

    DeviceSelectorComponent selector (*fakeManager, 2);
    selector.setSize (500, 400);
    auto* panel = selector.getSettingsPanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (selector.getDeviceTypeBox(), nullptr);       // one type: no type row
    EXPECT_EQ (panel->getY(), 15);

    // Ids keep the positions in the type's list; "<< none >>" comes last.
    EXPECT_EQ (itemTexts (*panel->getOutputDeviceBox()), juce::StringArray ({ "Mid=2", "High=3", "Exact=4", "<< none >>=-1" }));
    // Mid is the second device of the type, so it has id 2 although it is the first entry shown.
    EXPECT_EQ (panel->getOutputDeviceBox()->getSelectedId(), 2);
    EXPECT_EQ (panel->getOutputDeviceLabel()->getText(), "Output:");
    EXPECT_EQ (panel->getTestButton()->getTooltip(), "Plays a test tone");
    EXPECT_TRUE (panel->getTestButton()->isEnabled());

    EXPECT_EQ (itemTexts (*panel->getSampleRateBox()), juce::StringArray ({ "44100 Hz=44100", "48000 Hz=48000" }));
    EXPECT_EQ (panel->getSampleRateBox()->getText(), "48000 Hz");
    EXPECT_EQ (itemTexts (*panel->getBufferSizeBox()),
               juce::StringArray ({ "256 samples (5.3 ms)=256", "512 samples (10.7 ms)=512" }));
    EXPECT_EQ (panel->getBufferSizeBox()->getText(), "512 samples (10.7 ms)");
    EXPECT_EQ (panel->getOutputChannelList(), nullptr);    // two outputs: no pair list

    // A buffer size the device does not list still shows.
    setup = fakeManager->getAudioDeviceSetup();
    // At 44100 Hz the 441 samples reported below last exactly 10.0 ms.
    setup.sampleRate = 44100.0;
    ASSERT_EQ (fakeManager->setAudioDeviceSetup (setup, true), "");
    fakeManager->currentFakeDevice()->setReportedBufferSize (441);
    // The fake device tells nobody about its new buffer size, so the panel has to be refreshed by
    // hand.
    panel->updateAllControls();
    EXPECT_EQ (panel->getBufferSizeBox()->getText(), "441 samples (10.0 ms)");
}

TEST_F (StandaloneTest, TwoDeviceTypesGiveATypeRowThatSwitchesTheType)
{
    std::vector<std::unique_ptr<FakeDeviceType>> types;
    types.push_back (std::make_unique<FakeDeviceType> ("Fake", std::vector<FakeDeviceInfo> { device ("Card A") }));
    // The second type has no separate inputs and outputs, which changes the label of its device
    // box from "Output:" to "Device:".
    types.push_back (std::make_unique<FakeDeviceType> ("Other", std::vector<FakeDeviceInfo> { device ("Card B"), device ("Card C") }, false));
    auto holder = makeHolder (std::make_unique<FakeDeviceManager> (std::move (types)));
    fakeManager->setCurrentAudioDeviceType ("Fake", true);

    DeviceSelectorComponent selector (*fakeManager, 2);
    selector.setSize (500, 400);
    auto* box = selector.getDeviceTypeBox();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (itemTexts (*box), juce::StringArray ({ "Fake=1", "Other=2" }));
    EXPECT_EQ (box->getText(), "Fake");
    EXPECT_EQ (box->getBounds(), juce::Rectangle<int> (175, 15, 300, 24));

    const juce::Label* label = nullptr;

    // The label is looked up by its text among the selector's children, since a JUCE label
    // attached to a component on its left is a sibling of that component and not its child.
    for (auto* child : selector.getChildren())
        if (auto* candidate = dynamic_cast<juce::Label*> (child); candidate != nullptr && candidate->getText() == "Audio device type:")
            label = candidate;

    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getAttachedComponent(), box);
    EXPECT_TRUE (label->getJustificationType().testFlags (juce::Justification::right));

    // The type row and its gap push the panel down; the selector grows by as much.
    auto* panel = selector.getSettingsPanel();
    ASSERT_NE (panel, nullptr);
    // The top margin of 15, the row's height of 24 and a gap of 18. With a single type the panel
    // starts at 15.
    EXPECT_EQ (panel->getY(), 15 + 24 + 18);
    EXPECT_EQ (selector.getHeight(), panel->getBottom() + 6 + 24);

    // Choosing the other type makes it current, with a panel of its own devices.
    box->setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (fakeManager->getCurrentAudioDeviceType(), "Other");
    // The panel is fetched again because the selector shows another one for the new type; the
    // earlier pointer must not be used from here on.
    panel = selector.getSettingsPanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (itemTexts (*panel->getOutputDeviceBox()), juce::StringArray ({ "Card B=1", "Card C=2", "<< none >>=-1" }));
    EXPECT_EQ (panel->getOutputDeviceLabel()->getText(), "Device:");
}

TEST_F (StandaloneTest, EightOutputsGiveFourPairsWithExactlyOneActive)
{
    // Eight channels are more than the two the selector is built for, so the pair list appears,
    // with a minimum and maximum of one pair.
    auto holder = makeHolder ({ device ("Octo", { 48000.0 }, eightOutputs()) }, false);
    DeviceSelectorComponent selector (*fakeManager, 2);
    selector.setSize (500, 400);
    auto* panel = selector.getSettingsPanel();
    EXPECT_EQ (panel->getOutputDeviceLabel()->getText(), "Device:");   // no separate inputs and outputs

    auto* list = panel->getOutputChannelList();
    ASSERT_NE (list, nullptr);
    EXPECT_EQ (list->getItems(), juce::StringArray ({ "Out 1 + 2", "Out 3 + 4", "Out 5 + 6", "Out 7 + 8" }));

    // Draws the four rows as text, "x" for active, so a failed check shows the whole list at once.
    const auto active = [list]
    {
        juce::String rows;

        for (int r = 0; r < 4; ++r)
            rows << (list->isRowActive (r) ? "x" : ".");

        return rows;
    };

    EXPECT_EQ (active(), "x...");
    // Rows count from 0, so this is the third pair. Activating it has to release the first, as
    // there is room for just one.
    list->flipEnablement (2);
    EXPECT_EQ (active(), "..x.");
    list->flipEnablement (2);                        // the active pair stays active
    EXPECT_EQ (active(), "..x.");
    // Row r stands for channels 2r and 2r + 1. Row 2 therefore sets bits 4 and 5, which are "Out
    // 5" and "Out 6", and the device was really reopened with them.
    EXPECT_EQ (fakeManager->currentFakeDevice()->getActiveOutputChannels().toInteger(), 0b110000);

    // A click right of the tick only selects the row.
    const auto event = [list] (float x)
    {
        // Builds a single left-over click at height 5; only the horizontal place matters to the
        // list, as it separates the tick from the text.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, 5.0f }, {}, 1.0f, 0.0f,
                                 0.0f, 0.0f, 0.0f, list, list, juce::Time(), { x, 5.0f }, juce::Time(), 1, false);
    };
    list->listBoxItemClicked (0, event (200.0f));
    EXPECT_EQ (active(), "..x.");
    list->listBoxItemClicked (0, event (5.0f));
    EXPECT_EQ (active(), "x...");

    // Choosing "<< none >>" leaves no device (inputs and outputs are one device here), and no
    // channel, rate or buffer rows.
    panel->getOutputDeviceBox()->setSelectedId (-1, juce::sendNotificationSync);
    // The manager announces changes through the message loop, so it has to run before the panel's
    // rows are checked.
    pump (50);
    EXPECT_EQ (fakeManager->getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (panel->getOutputChannelList(), nullptr);
    EXPECT_EQ (panel->getSampleRateBox(), nullptr);
    EXPECT_EQ (panel->getBufferSizeBox(), nullptr);
    // A test tone needs an open device.
    EXPECT_FALSE (panel->getTestButton()->isEnabled());
}

TEST_F (StandaloneTest, TheRunningDeviceIsListedFromItsOwnRates)
{
    // A probe of a device that is busy playing finds no rates.
    auto info = device ("Busy");
    auto holder = makeHolder ({ info });
    ASSERT_NE (fakeManager->currentFakeDevice(), nullptr);
    DeviceSelectorComponent selector (*fakeManager, 2);

    auto* type = dynamic_cast<FakeDeviceType*> (fakeManager->getCurrentDeviceTypeObject());
    ASSERT_NE (type, nullptr);
    // Set after the holder has opened the device: that one keeps its rates, while devices made
    // from now on to ask for rates have none.
    type->probesFindNoRates = true;
    selector.getSettingsPanel()->updateAllControls();

    // Judged by a probe alone the device would have no rate reaching 44100 and would vanish from
    // the list while it is playing.
    EXPECT_EQ (itemTexts (*selector.getSettingsPanel()->getOutputDeviceBox()),
               juce::StringArray ({ "Busy=1", "<< none >>=-1" }));
}

TEST_F (StandaloneTest, AFailedOpenShowsTheDeviceManagersError)
{
    auto broken = device ("Broken");
    broken.openError = "the device is in use";
    // The working device comes first, so the holder starts on it and the failure happens only when
    // the user picks the other.
    auto holder = makeHolder ({ device ("Good"), broken });
    DeviceSelectorComponent selector (*fakeManager, 2);
    auto* panel = selector.getSettingsPanel();

    // Id 2 is the second device. The notification is synchronous, so the attempt to open it has
    // failed and the alert exists when this returns.
    panel->getOutputDeviceBox()->setSelectedId (2, juce::sendNotificationSync);
    auto* alert = panel->getErrorAlert();
    ASSERT_NE (alert, nullptr);
    // JUCE uses an alert window's title as its component name.
    EXPECT_EQ (alert->getName(), "Error when trying to open audio device!");
    EXPECT_EQ (panel->getLastError(), "the device is in use");
    EXPECT_EQ (alert->getNumButtons(), 1);
}

TEST_F (StandaloneTest, TheDialogOpensOnceAndClosesOnEscape)
{
    auto holder = makeHolder ({ device ("Card") });
    // Asked for twice on purpose: the second call must not add another window, which the count
    // below confirms.
    holder->showAudioSettingsDialog();
    holder->showAudioSettingsDialog();
    pump (100);

    auto* dialog = holder->getAudioSettingsDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Audio Output Devices");
    EXPECT_TRUE (dialog->isCurrentlyModal());
    EXPECT_FALSE (dialog->isResizable());

    int dialogs = 0;

    // The desktop lists the top-level windows, so a second dialog would be found here even if the
    // holder kept no pointer to it.
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        dialogs += juce::Desktop::getInstance().getComponent (i)->getName() == "Audio Output Devices" ? 1 : 0;

    EXPECT_EQ (dialogs, 1);

    // The content is 500 wide and 24 + 12 taller than the selector (the feedback note's room).
    auto* content = dialog->getContentComponent();
    ASSERT_NE (content, nullptr);
    auto* selector = dynamic_cast<DeviceSelectorComponent*> (content->getChildComponent (0));
    ASSERT_NE (selector, nullptr);
    EXPECT_EQ (content->getWidth(), 500);
    EXPECT_EQ (content->getHeight(), selector->getHeight() + 36);

    // Called through the base class, where keyPressed is public; being virtual, it still reaches
    // the dialog's own handling of the key.
    static_cast<juce::Component*> (dialog)->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    // Closing is completed by the message loop, and only then does the holder report that there is
    // no dialog.
    pump (100);
    EXPECT_EQ (holder->getAudioSettingsDialog(), nullptr);
}
