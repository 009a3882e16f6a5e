// The slot header in its single form: texts, tooltips, bounds and which controls show, the
// preview bar and time bank, device presets, the stored link, mid/side and mix, and the audio
// links it sends to the studio stand-in.

#include "panels/framework/DevicePresets.h"
#include "panels/framework/SingleTitleComp.h"
#include "tests/slots/SlotFixture.h"

#include <algorithm>
#include <chrono>
#include <vector>

using namespace tessivox::test;
using namespace ClientAudio;

namespace
{
// A header as the equipment page places it: the page's full width, 433 high.
template <typename Header>
std::unique_ptr<Header> placed (std::unique_ptr<Header> header)
{
    header->setBounds (0, 230, 1280, 433);
    return header;
}

TitleComp::PanelMaker pairedPanels (int numSliders, int numButtons, bool ownPresets = false)
{
    return [=] (Session& s, EquipPtr e, const PanelHeaderControls&) -> std::unique_ptr<EquipComp>
    {
        auto panel = std::make_unique<PairedPanel> (s, std::move (e), numSliders, numButtons, ownPresets);
        panel->pairOwnControls();
        return panel;
    };
}

void pressKey (juce::Label& label, const juce::String& text, int key)
{
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->setText (text, false);
    editor->keyPressed (juce::KeyPress (key));
    pumpMessages (20);   // the editor reports the key through a posted message
}
} // namespace

class HeaderTest : public SlotTest
{
protected:
    std::unique_ptr<SingleTitleComp> header (int slotIndex, int deviceId, const TitleComp::PanelMaker& maker = {})
    {
        auto record = equip (deviceId);
        return placed (std::make_unique<SingleTitleComp> (slotIndex, session(), record, record != nullptr && record->category == "chain", maker));
    }

    // Adds presets of the model to the factory and user trees in memory.
    void addPresets (const juce::String& model, const juce::StringArray& factory, const juce::StringArray& user)
    {
        auto& store = session().getPresets();
        const auto hold = store.lock();

        for (const auto& name : factory)
            devicePresets::findOrCreateEquipElement (*store.getFactoryEquipment(), model).createNewChildElement ("Preset")->setAttribute ("name", name);

        for (const auto& name : user)
            devicePresets::findOrCreateEquipElement (*store.getUserEquipment(), model).createNewChildElement ("Preset")->setAttribute ("name", name);
    }

    juce::StringArray userPresetNames (const juce::String& model)
    {
        auto& store = session().getPresets();
        const auto hold = store.lock();
        return devicePresets::getPresetNames (*store.getUserEquipment(), model);
    }
};

TEST_F (HeaderTest, TextsTooltipsAndBounds)
{
    buildRack ({ { pictureDevice, pictureDevice } });
    auto h = header (0, pictureDevice);

    EXPECT_NE (h->getCurrentPanel(), nullptr);   // the model's picture-only panel
    EXPECT_EQ (h->getTitleLabel().getText(), "Brick Six");
    EXPECT_EQ (h->getConverterLabel().getText(), "Converter A");
    EXPECT_EQ (h->getLinkCombo().getNumItems(), 3);
    EXPECT_EQ (h->getLinkCombo().getItemText (2), "Relative");
    EXPECT_EQ (h->getLinkCombo().getTooltip(),
               "For devices that have left and right physical controls, this will link them.  Absolute sets them to the "
               "same value.  Relative links them while preserving any delta between them.");
    EXPECT_EQ (h->getMidSideCombo().getItemText (1), "Enabled");
    EXPECT_EQ (h->getMidSideCombo().getTooltip(), "");
    EXPECT_EQ (h->getPresetCombo().getTextWhenNothingSelected(), "<Equipment Presets>");
    EXPECT_EQ (h->getAddButton().getTooltip(), "Creates a preset with the current equipment settings");
    EXPECT_EQ (h->getDeleteButton().getTooltip(), "Deletes the currently selected preset");
    EXPECT_FALSE (h->getPreviewBar().isVisible());
    EXPECT_FALSE (h->getPresetNameLabel().isVisible());

    // Without left/right pairs in the panel the link choice stays visible but disabled.
    EXPECT_TRUE (h->getLinkCombo().isVisible());
    EXPECT_FALSE (h->getLinkCombo().isEnabled());

    struct Bounds { juce::Component& c; juce::Rectangle<int> expected; };
    const Bounds table[] = {
        { h->getPreviewBar(), { 20, 5, 80, 20 } },
        { h->getLinkCombo(), { 185, 0, 100, 30 } },
        { h->getMidSideCombo(), { 395, 0, 100, 30 } },
        { h->getTitleLabel(), { 540, 0, 200, 30 } },
        { h->getPresetCombo(), { 840, 0, 280, 30 } },
        { h->getAddButton(), { 1120, 0, 30, 30 } },
        { h->getDeleteButton(), { 1152, 0, 30, 30 } },
        { h->getPresetNameLabel(), { 840, 0, 280, 30 } },
        { h->getConverterLabel(), { 177, 400, 160, 25 } },
        { h->getMixSlider(), { 570, 401, 140, 20 } },
        { h->getTimeBankLabel(), { 920, 400, 180, 25 } },
        { *h->getInputStrip(), { 16, 38, 139, 395 } },
        { *h->getOutputStrip(), { 1124, 38, 139, 395 } },
    };

    for (const auto& b : table)
        EXPECT_EQ (b.c.getBounds(), b.expected) << b.c.getName();

    // The panel takes its picture's size (the stand-in's 880 x 176), centred.
    EXPECT_EQ (h->getCurrentPanel()->getBounds(), juce::Rectangle<int> (200, 128, 880, 176));
}

TEST_F (HeaderTest, WhichSlotControlsShow)
{
    buildRack ({ { stereoDevice, stereoDevice }, { monoDevice, monoDevice }, { chainDevice, chainDevice } });

    // Mid/side: stereo devices only, never a one-channel device, a chain or a panel with own presets.
    EXPECT_TRUE (header (0, stereoDevice)->getMidSideCombo().isVisible());
    EXPECT_FALSE (header (1, monoDevice)->getMidSideCombo().isVisible());
    EXPECT_FALSE (header (2, chainDevice)->getMidSideCombo().isVisible());

    auto own = header (0, stereoDevice, pairedPanels (2, 0, true));
    EXPECT_FALSE (own->getMidSideCombo().isVisible());
    EXPECT_FALSE (own->getPresetCombo().isVisible());
    EXPECT_FALSE (own->getAddButton().isVisible());
    EXPECT_FALSE (own->getDeleteButton().isVisible());

    // A panel with a left/right pair enables the link choice.
    EXPECT_TRUE (header (0, stereoDevice, pairedPanels (2, 0))->getLinkCombo().isEnabled());

    // A one-channel device gets mono strips; a chain no mix, and strips on links 0 and the last.
    auto mono = header (1, monoDevice);
    EXPECT_NE (dynamic_cast<MonoMeterGainComp*> (mono->getInputStrip()), nullptr);
    EXPECT_EQ (mono->getOutputStrip()->getLinkIndex(), 2);

    auto chain = header (2, chainDevice);
    EXPECT_FALSE (chain->getMixSlider().isVisible());
    EXPECT_EQ (chain->getInputStrip()->getLinkIndex(), 0);
    EXPECT_EQ (chain->getOutputStrip()->getLinkIndex(), 3);   // four entries in the rack

    // A device no panel is made for, or none at all: a header without panel.
    const TitleComp::PanelMaker noPanel = [] (Session&, EquipPtr, const PanelHeaderControls&) -> std::unique_ptr<EquipComp>
    { return nullptr; };
    std::vector<std::unique_ptr<SingleTitleComp>> bareHeaders;
    bareHeaders.push_back (header (0, stereoDevice, noPanel));
    bareHeaders.push_back (placed (std::make_unique<SingleTitleComp> (0, session(), nullptr, false)));

    for (auto& bare : bareHeaders)
    {
        EXPECT_EQ (bare->getCurrentPanel(), nullptr);
        EXPECT_FALSE (bare->getPresetCombo().isVisible());
        EXPECT_FALSE (bare->getLinkCombo().isEnabled());
        EXPECT_NE (bare->getInputStrip(), nullptr);
        bare->timerCallback (TitleComp::statusTimer);
        bare->refreshMeters();
        juce::XmlElement chainElement ("RackA");
        bare->saveState (chainElement);
        EXPECT_EQ (chainElement.getNumChildElements(), 1);
        bare->applyState (nullptr);
    }
}

TEST_F (HeaderTest, PreviewBarAndTimeBank)
{
    buildRack ({ { pictureDevice, pictureDevice } });
    auto h = header (0, pictureDevice);
    auto record = equip (pictureDevice);

    struct Case { int seconds; const char* text; };

    for (const auto& c : { Case { 5400, "Time Bank: 90.00 min" }, Case { 100, "Time Bank: 1.67 min" },
                           Case { 0, "Time Bank: 0.00 min" }, Case { 500000, "Time Bank: Unlimited" } })
    {
        record->freeSeconds = c.seconds;
        h->timerCallback (TitleComp::statusTimer);
        EXPECT_EQ (h->getTimeBankLabel().getText(), c.text);
    }

    record->preview = 22500;
    h->timerCallback (TitleComp::statusTimer);
    EXPECT_TRUE (h->getPreviewBar().isVisible());
    EXPECT_DOUBLE_EQ (h->getPreviewProgress(), 0.5);

    for (int preview : { 0, -5 })
    {
        record->preview = preview;
        h->timerCallback (TitleComp::statusTimer);
        EXPECT_FALSE (h->getPreviewBar().isVisible());
        EXPECT_EQ (h->getPreviewProgress(), 0.0);
    }

    // The header's own 100 ms timer does the same.
    record->freeSeconds = 60;
    pumpUntil ([&] { return h->getTimeBankLabel().getText() == "Time Bank: 1.00 min"; }, 1000);
    EXPECT_EQ (h->getTimeBankLabel().getText(), "Time Bank: 1.00 min");
}

TEST_F (HeaderTest, DevicePresets)
{
    buildRack ({ { pictureDevice, pictureDevice } });
    addPresets ("WAVES_L2", { "A", "", "C" }, { "U" });
    auto h = header (0, pictureDevice);
    auto& combo = h->getPresetCombo();

    ASSERT_EQ (combo.getNumItems(), 3);
    EXPECT_EQ (combo.getItemId (0), 1001);
    EXPECT_EQ (combo.getItemText (0), "A");
    EXPECT_EQ (combo.getItemId (1), 1003);
    EXPECT_EQ (combo.getItemId (2), 2001);
    EXPECT_EQ (combo.getItemText (2), "U");
    EXPECT_EQ (combo.getSelectedId(), 0);

    // A user preset: loaded (one CONTROLS for the device) and logged; a factory one likewise.
    combo.setSelectedId (2001, juce::sendNotificationSync);
    EXPECT_TRUE (log->contains (" KT-user preset selected: U"));
    ASSERT_NE (next (CONTROLS), nullptr);
    EXPECT_EQ (next (CONTROLS)->controls().equip_id(), pictureDevice);

    combo.setSelectedId (1003, juce::sendNotificationSync);
    EXPECT_TRUE (log->contains (" KT-factory preset selected: C"));
    EXPECT_NE (next (CONTROLS, 2), nullptr);

    // The same preset again is no change: nothing is sent.
    combo.setSelectedId (1003, juce::sendNotificationSync);
    pumpMessages (50);
    EXPECT_EQ (studio.getFrames (CONTROLS).size(), 2u);

    // "+", a name and Return save a user preset and list it; Escape or an empty name save nothing.
    auto& name = h->getPresetNameLabel();
    h->buttonClicked (&h->getAddButton());
    EXPECT_TRUE (name.isVisible());
    pressKey (name, "Warm", juce::KeyPress::returnKey);
    EXPECT_FALSE (name.isVisible());
    EXPECT_EQ (name.getText(), "");
    EXPECT_EQ (userPresetNames ("WAVES_L2"), juce::StringArray ({ "U", "Warm" }));
    EXPECT_EQ (combo.getItemText (combo.getNumItems() - 1), "Warm");

    h->buttonClicked (&h->getAddButton());
    pressKey (name, "Cold", juce::KeyPress::escapeKey);
    h->buttonClicked (&h->getAddButton());
    pressKey (name, "", juce::KeyPress::returnKey);
    EXPECT_FALSE (name.isVisible());
    EXPECT_EQ (userPresetNames ("WAVES_L2"), juce::StringArray ({ "U", "Warm" }));

    // "-" deletes the user preset shown; with nothing shown it only refills the list.
    combo.setSelectedId (2001, juce::sendNotificationSync);
    h->buttonClicked (&h->getDeleteButton());
    EXPECT_EQ (userPresetNames ("WAVES_L2"), juce::StringArray ({ "Warm" }));
    EXPECT_EQ (combo.getSelectedId(), 0);
    h->buttonClicked (&h->getDeleteButton());
    EXPECT_EQ (userPresetNames ("WAVES_L2"), juce::StringArray ({ "Warm" }));
    EXPECT_EQ (combo.getNumItems(), 3);
}

TEST_F (HeaderTest, StoredSlotSettingsComeBackAndMidSideSendsAtOnce)
{
    buildRack ({ { stereoDevice, stereoDevice } });
    slot (0).setProperty ("link", 3, nullptr);
    slot (0).setProperty ("mid_side", 2, nullptr);
    slot (0).setProperty ("mix", 0.4, nullptr);
    const auto before = slot (0).createCopy();

    auto h = header (0, stereoDevice, pairedPanels (2, 0));
    pumpMessages (250);

    EXPECT_EQ (h->getLinkCombo().getSelectedId(), 3);
    EXPECT_EQ (h->getCurrentPanel()->getLinkMode(), 3);   // the single panel takes the mode
    EXPECT_EQ (h->getMidSideCombo().getSelectedId(), 2);
    EXPECT_DOUBLE_EQ (h->getMixSlider().getValue(), 0.4);
    EXPECT_TRUE (slot (0).isEquivalentTo (before));
    studio.clearFrames();

    // Mid/side goes out at once (the stand-in's wait runs no timer here); a link change never.
    h->getLinkCombo().setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ ((int) slot (0).getProperty ("link"), 1);
    h->getMidSideCombo().setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ ((int) slot (0).getProperty ("mid_side"), 1);
    const auto sent = next (SET_AUDIO_LINK);
    ASSERT_NE (sent, nullptr);
    EXPECT_EQ (sent->set_audio_link().link(), 0);
    EXPECT_FALSE (sent->set_audio_link().mid_side());
    EXPECT_EQ (linksSent(), (std::map<int, int> { { 0, 1 } }));
}

TEST_F (HeaderTest, MixGoesOutAtMostOncePerTenthOfASecond)
{
    buildRack ({ { stereoDevice, stereoDevice } });
    auto h = header (0, stereoDevice);
    settle();

    for (int i = 1; i <= 5; ++i)
        h->getMixSlider().setValue (0.1 * i, juce::sendNotificationSync);

    EXPECT_DOUBLE_EQ ((double) slot (0).getProperty ("mix"), 0.5);
    EXPECT_TRUE (h->isTimerRunning (TitleComp::mixTimer));
    EXPECT_TRUE (linksSent().empty());

    // The header's one send and the input strip's (which follows every change of the rack).
    pumpMessages (200);
    EXPECT_FALSE (h->isTimerRunning (TitleComp::mixTimer));
    EXPECT_EQ (linksSent()[0], 2);

    for (const auto& frame : studio.getFrames (SET_AUDIO_LINK))
    {
        if (frame.message->set_audio_link().link() == 0)
        {
            EXPECT_FLOAT_EQ (frame.message->set_audio_link().mix(), 0.5f);
        }
    }

    h->getMixSlider().setValue (0.9, juce::sendNotificationSync);
    pumpMessages (200);
    EXPECT_EQ (linksSent()[0], 4);
}

TEST_F (HeaderTest, AMixHeldMovingStillGoesOutEveryTenthOfASecond)
{
    // A slot the rack does not hold: only the header sends for it, not the strips.
    buildRack ({ { stereoDevice, stereoDevice } });
    auto h = header (5, stereoDevice);
    settle();

    // The toolkit's timer thread counts a new timer's interval from its own last wake, which may
    // lie up to 100 ms back: kept waking every millisecond, it starts the interval at the move.
    struct Metronome : juce::Timer
    {
        void timerCallback() override {}
    } metronome;
    metronome.startTimer (1);

    // Moves every 10 ms for 1.2 s: the first move's timer is not pushed back by the later ones,
    // so each send follows the one before by a tenth of a second and the wait for the next move.
    for (int i = 1; i <= 120; ++i)
    {
        h->getMixSlider().setValue (0.005 * i, juce::sendNotificationSync);
        pumpMessages (10);
    }

    const auto frames = studio.getFrames (SET_AUDIO_LINK);
    ASSERT_GE (frames.size(), 5u);

    // The middle gap is the interval; a loaded machine lengthens a few. One of 160 ms fails, and
    // so does one of 50 ms.
    std::vector<StudioStandin::Clock::duration> gaps;

    for (size_t i = 1; i < frames.size(); ++i)
        gaps.push_back (frames[i].received - frames[i - 1].received);

    const auto middle = gaps.begin() + (std::ptrdiff_t) gaps.size() / 2;
    std::nth_element (gaps.begin(), middle, gaps.end());
    const double middleMs = std::chrono::duration<double, std::milli> (*middle).count();
    EXPECT_GE (middleMs, 90.0);
    EXPECT_LT (middleMs, 140.0);
}

TEST_F (HeaderTest, MissingRackEntry)
{
    buildRack ({ { stereoDevice, stereoDevice } });
    auto h = header (5, stereoDevice);
    pumpMessages (50);

    EXPECT_EQ (h->getLinkCombo().getSelectedId(), 0);
    EXPECT_EQ (h->getMixSlider().getValue(), 0.0);

    // Nothing is stored; the send still goes to the session, which has no such link to describe.
    const auto before = rack().createCopy();
    h->getMidSideCombo().setSelectedId (2, juce::sendNotificationSync);
    h->getMixSlider().setValue (0.3, juce::sendNotificationSync);
    EXPECT_TRUE (rack().isEquivalentTo (before));
    EXPECT_NE (next (SET_AUDIO_LINK), nullptr);
}

TEST_F (HeaderTest, LateChangesNeverReachASlotThatNowHoldsOtherDevices)
{
    buildRack ({ { stereoDevice, stereoDevice } });
    slot (0).setProperty ("mid_side", 2, nullptr);
    auto h = header (0, stereoDevice);

    // The idle timers replace the slot before the stored choices arrive.
    rack().removeChild (0, nullptr);
    rack().addChild (session().createSlot (otherStereo, otherStereo), 0, nullptr);
    pumpMessages (250);
    EXPECT_EQ ((int) slot (0).getProperty ("mid_side"), 1);

    h->getMixSlider().setValue (0.2, juce::sendNotificationSync);
    h->getLinkCombo().setSelectedId (3, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ ((double) slot (0).getProperty ("mix"), 1.0);
    EXPECT_EQ ((int) slot (0).getProperty ("link"), 2);
}
