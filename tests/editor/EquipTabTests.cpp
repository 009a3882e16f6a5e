#include "core/SafeXml.h"
#include "editor/EquipTab.h"
#include "editor/ManageMenuDialog.h"
#include "editor/MenuItems.h"
#include "offline/SourceComp.h"
#include "panels/framework/EquipComp.h"
#include "panels/framework/EquipPanelComp.h"
#include "panels/framework/Lamps.h"
#include "panels/framework/MyLookAndFeel.h"
#include "panels/framework/TitleComp.h"
#include "tests/editor/EditorSession.h"
#include "tests/editor/WindowAtoms.h"
#include "tests/support/gui/GuiFixture.h"

using namespace tessivox::test;
using namespace ClientAudio;
using Rows = std::vector<std::pair<int, int>>;

namespace
{
constexpr int noDevice = equips::noDevice;
} // namespace

class EquipTabTest : public EditorSessionTest
{
protected:
    void SetUp() override
    {
        // The order matters: the presets file is on disk before the processor is made, and the
        // session is connected and has credits before the page opens. A failed connect leaves
        // SetUp early with page still null.
        createWindowManagerAtoms();
        EditorSessionTest::SetUp();
        writeFactoryPresets();
        makeProcessor();
        ASSERT_TRUE (connect());
        giveCredits (50.0f);

        source = std::make_unique<SourceComp> (session(), OfflineHost());
        page = std::make_unique<EquipTab> (session(), *source);
        page->setLookAndFeel (&lookAndFeel);
        page->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        page->setVisible (true);
        // Lets the messages caused by opening the page go out, so that clearFrames drops them and
        // a test counts only what its own steps send.
        pumpMessages (50);
        studio.clearFrames();
    }

    void TearDown() override
    {
        // Open dialogs and alerts are cancelled and given time to finish while the page still
        // exists. The page goes before the source because it was built with a reference to it, and
        // both go before the base class ends the session.
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        pumpMessages (20);
        page.reset();
        source.reset();
        EditorSessionTest::TearDown();
    }

    // Virtual, and run from SetUp, so a derived fixture can put other presets in place before the
    // processor starts.
    virtual void writeFactoryPresets()
    {
        const auto file = folders.commonProductFolder().getChildFile ("presets.xml");
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithText (juce::String (R"(<?xml version="1.0" encoding="UTF-8"?>
<Top>
  <Server name="SERVER">
    <RackPresets>
      <Preset name="Factory One"><Single id="5" name="AD_HAM2_1"/><Audio link="2" gain_left="1.5"/><Audio/></Preset>
    </RackPresets>
    <DualMono><Pair left="9" right="10"/></DualMono>
  </Server>
</Top>
)").replace ("SERVER", serverName())));
    }

    // Counts frames since the last clearFrames. An equipId is looked up in the controls part of
    // the message, so pass one only with CONTROLS; the default -1 counts every frame of the type.
    int countFrames (msg_type type, int equipId = -1)
    {
        int n = 0;

        for (const auto& frame : studio.getFrames (type))
            if (equipId < 0 || frame.message->controls().equip_id() == equipId)
                ++n;

        return n;
    }

    // Runs the page's command and waits until the stand-in has the configuration it sent.
    Rows command (int id, int slot)
    {
        // The count is taken before the command, so the wait cannot be satisfied by an older
        // CONFIGURE. Empty rows come back for an empty chain and also when no new message arrives
        // within five seconds.
        const auto before = countFrames (CONFIGURE);
        page->handleMenuCommand (id, slot);
        return configuredRows (before + 1);
    }

    // Counts every modal component, not just alerts, so a test cancels the earlier ones before it
    // waits for one more.
    int modalAlerts() const { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); }

    // A control of a device instance, normalised.
    float control (const juce::String& instance, int number) { return session().getDeviceParams (instance)[(size_t) number]->getValue(); }

    // Copies a chain element's children into a stored chain ("RackA" or "RackB").
    void storeChain (const juce::String& name, const juce::String& text)
    {
        auto* stored = session().getUiState().getChildByName (name);
        ASSERT_NE (stored, nullptr);
        // The old children go first, so the stored chain holds exactly what the text lists.
        stored->deleteAllChildElements();
        const auto chain = readXmlSafely (text);
        ASSERT_NE (chain, nullptr);

        // Each child is copied because an XmlElement owns its children: the parsed document
        // deletes its own when this method returns.
        for (auto* child : chain->getChildIterator())
            stored->addChildElement (new juce::XmlElement (*child));
    }

    // Saves the current chain as a new user preset through the "Add / Remove..." dialog.
    void addUserPreset (const juce::String& name)
    {
        // Preset commands refer to entries of a menu, so the model is built before one is sent. A
        // failed ASSERT in here ends only this helper, not the calling test.
        page->buildChainPresetMenuModel();
        page->handleMenuCommand (commands::userPreset, 0);
        auto* dialog = page->getOpenDialog();
        ASSERT_NE (dialog, nullptr);
        pumpMessages (50);
        dialog->getNameField().setText (name, juce::dontSendNotification);
        // triggerClick only posts the click, so the dialog closes later, from the message loop.
        dialog->getOkButton().triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return page->getOpenDialog() == nullptr; }));
    }

    // Members are destroyed in reverse order, so the page goes before the source it refers to and
    // before the look and feel it was given.
    MyLookAndFeel lookAndFeel;
    std::unique_ptr<SourceComp> source;
    std::unique_ptr<EquipTab> page;
};

// Follows a chain from its first device to clearing: each insertion sends the whole chain again,
// but a slot's controls go out only when that slot is new.
TEST_F (EquipTabTest, InsertingADeviceSendsTheChainThenItsControlsOnce)
{
    EXPECT_EQ (command (commands::device + brick, 0), (Rows { { brick, brick } }));
    // The rack has one entry more than the rows sent: the output link, marked noDevice on both
    // sides.
    EXPECT_EQ (rackRows(), (Rows { { brick, brick }, { noDevice, noDevice } }));
    EXPECT_EQ (page->getSelected(), 0);
    EXPECT_EQ (page->getNumSlotPanels(), 1);
    // One device gives one slot panel but two meter panels, the same number as the rack's entries.
    EXPECT_EQ (page->getNumMeterPanels(), 2);

    ASSERT_NE (studio.waitForMessage (CONTROLS, 2000).message, nullptr);
    EXPECT_EQ (countFrames (CONTROLS, brick), 1);

    // The next command finds the slot initialised: its controls are not sent again.
    EXPECT_EQ (command (commands::device + stereoFive, page->getAppendPosition()),
               (Rows { { brick, brick }, { stereoFive, stereoFive } }));
    // A message that must not come cannot be waited for, so a fixed pause gives a second CONTROLS
    // time to arrive before the count.
    pumpMessages (250);
    EXPECT_EQ (countFrames (CONTROLS, brick), 1);
    // The button moves 154 pixels for each slot: with two devices it stands at 79 + 308 = 387.
    EXPECT_EQ (page->getAddButton().getX(), 79 + 154 * 2);

    // Inserted before the output link: the new slot takes its gains, the output starts again.
    rack().getChild (2).setProperty ("gain_left", 3.0, nullptr);
    // With two devices the output link is entry 2, which is also the append position. The new
    // device takes index 2 and the 3.0 set there, its link number follows its index, and the
    // output moves to index 3 with a gain of 0.
    command (commands::device + sevenComp, page->getAppendPosition());
    EXPECT_EQ ((double) rack().getChild (2).getProperty ("gain_left"), 3.0);
    EXPECT_EQ ((int) rack().getChild (2).getProperty ("link"), 2);
    EXPECT_EQ ((int) rack().getChild (3).getProperty ("gain_left"), 0);

    // Clearing takes the output entry away too, so the rack has no children at all rather than a
    // lone terminator.
    EXPECT_EQ (command (commands::clear, 0), Rows {});
    EXPECT_EQ (rack().getNumChildren(), 0);
    EXPECT_EQ (page->getSelected(), -1);
    EXPECT_EQ (page->getNumSlotPanels(), 0);
}

// Server chains go in and out as one run, while single devices and pairs are edited slot by slot.
TEST_F (EquipTabTest, ChainsPairsAndRemovalsEditTheRackAsTheMenusSay)
{
    // A server chain, then a dual-mono pair from the factory presets' pairs before it.
    command (commands::serverChain + 0, 0);
    EXPECT_EQ (rackRows(), (Rows { { chainHead, chainHead }, { chainTail, chainTail }, { noDevice, noDevice } }));

    const auto menu = page->buildDeviceMenuModel();
    ASSERT_NE (menu.findSubMenu ("Dual Mono"), nullptr);
    // The pair comes from the "DualMono" element in the factory file. Its row shows the name the
    // two devices share, "Twin Pre", without their "(#1)" and "(#2)".
    EXPECT_EQ (menu.findSubMenu ("Dual Mono")->children.front().text, "Twin Pre");

    // Inserting at slot 0 moves the server chain to slots 1 and 2, which is why removing slot 2
    // below hits its second device.
    EXPECT_EQ (command (commands::dualMono, 0),
               (Rows { { monoLeft, monoRight }, { chainHead, chainHead }, { chainTail, chainTail } }));
    EXPECT_EQ (page->getSelected(), 0);
    EXPECT_NE (dynamic_cast<DualEquipPanelComp*> (page->getSlotPanel (0)), nullptr);

    // Removing a slot inside the chain's run removes the whole run.
    EXPECT_EQ (command (commands::removeSlot, 2), (Rows { { monoLeft, monoRight } }));
    // Removing a run ends the selection even though slot 0, which was selected, is still there.
    EXPECT_EQ (page->getSelected(), -1);

    // A slot number that names no slot panel removes nothing; the last device leaves nothing.
    EXPECT_EQ (command (commands::removeSlot, 5), (Rows { { monoLeft, monoRight } }));
    EXPECT_EQ (command (commands::removeSlot, 0), Rows {});
    EXPECT_EQ (rack().getNumChildren(), 0);

    // "append equip" and "append chain" from the favourites land before the output link.
    command (commands::device + stereoFive, 0);
    command (commands::device + sevenComp, 1);
    // The favourites' message is handled later by the message loop and does not pass through
    // command(), so the test takes its own count and waits for it to rise.
    const auto before = countFrames (CONFIGURE);
    page->getWatchComp().sendActionMessage ("append equip " + juce::String (brick));
    ASSERT_TRUE (pumpUntil ([&] { return countFrames (CONFIGURE) > before; }));
    EXPECT_EQ (configuredRows (before + 1), (Rows { { stereoFive, stereoFive }, { sevenComp, sevenComp }, { brick, brick } }));
}

// Ids 1 and 2 of the box show chain A or B. Ids 3 and 4 are copy actions, after which the box
// returns to the chain being shown.
TEST_F (EquipTabTest, ChainsAAndBSwitchAndCopy)
{
    command (commands::device + stereoFive, 0);
    auto& box = page->getChainBox();
    EXPECT_EQ (box.getSelectedId(), 1);

    // Chain B has never been built: the rack is empty and so is the configuration.
    const auto before = countFrames (CONFIGURE);
    box.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (configuredRows (before + 1), Rows {});
    EXPECT_EQ (rack().getNumChildren(), 0);
    EXPECT_EQ (session().getUiState().getIntAttribute ("rack_sel"), 2);

    command (commands::device + sevenComp, 0);
    // Chain B now holds sevenComp. Going back to A must bring stereoFive alone, which shows that
    // each chain is stored when the other takes its place.
    box.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (rackRows(), (Rows { { stereoFive, stereoFive }, { noDevice, noDevice } }));

    // "Copy A to B" while A is shown: B becomes A; the box comes back to Chain A.
    box.setSelectedId (3, juce::sendNotificationSync);
    ASSERT_TRUE (pumpUntil ([&] { return box.getSelectedId() == 1; }));
    pumpMessages (50);
    // B held sevenComp before the copy, so finding stereoFive here proves that A replaced it.
    box.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (rackRows(), (Rows { { stereoFive, stereoFive }, { noDevice, noDevice } }));

    // "Copy B to A" while B is shown leaves the shown chain alone.
    command (commands::device + brick, page->getAppendPosition());
    box.setSelectedId (4, juce::sendNotificationSync);
    ASSERT_TRUE (pumpUntil ([&] { return box.getSelectedId() == 2; }));
    pumpMessages (50);
    EXPECT_EQ (rackRows(), (Rows { { stereoFive, stereoFive }, { brick, brick }, { noDevice, noDevice } }));
    // A had only stereoFive until now; the second device can have come only from the copy of B.
    box.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (rackRows(), (Rows { { stereoFive, stereoFive }, { brick, brick }, { noDevice, noDevice } }));
}

// Bypass is kept in three places that must change together: the button, the "bypass" property of
// the rack's entries and the "master_bypass" attribute.
TEST_F (EquipTabTest, BypassAllSendsOneAudioLinkPerSlotAndAnyCommandEndsIt)
{
    command (commands::device + stereoFive, 0);
    command (commands::device + sevenComp, 1);
    pumpMessages (300);   // the new headers send their links once
    studio.clearFrames();

    page->getBypassAllButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return countFrames (SET_AUDIO_LINK) >= 2; }));
    pumpMessages (100);
    // Only the first two frames are checked in order, link 0 and then link 1. Later ones may
    // already be in the list, hence the "at least" above.
    const auto links = studio.getFrames (SET_AUDIO_LINK);
    ASSERT_GE (links.size(), 2u);   // the strips follow 100 ms later

    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ (links[(size_t) i].message->set_audio_link().link(), i);
        EXPECT_TRUE (links[(size_t) i].message->set_audio_link().bypass());
    }

    EXPECT_EQ (session().getUiState().getStringAttribute ("master_bypass"), "1");

    // An ordinary insertion is enough to end the bypass: the button goes up, slot 0 is audible
    // again and the stored attribute returns to "0".
    command (commands::device + brick, page->getAppendPosition());
    EXPECT_FALSE (page->getBypassAllButton().getToggleState());
    EXPECT_FALSE ((bool) rack().getChild (0).getProperty ("bypass"));
    EXPECT_EQ (session().getUiState().getStringAttribute ("master_bypass"), "0");
}

// Two ways a rack changes without a menu command: the server sends a chain of its own, or a slot
// has already gone from the live rack when the page is told.
TEST_F (EquipTabTest, ReceivedConfigurationsReplaceTheChainAndIdlePrunesKeepWhatIsLeft)
{
    command (commands::device + stereoFive, 0);
    command (commands::device + sevenComp, 1);

    // The server's own configuration replaces the chain, with the alert.
    studio.send (*makeMessage<CONFIGURE> ([] (msg_configure& configure)
    {
        auto& row = *configure.add_rows();
        row.set_left (brick);
        row.set_right (brick);
    }));
    ASSERT_TRUE (pumpUntil ([&] { return rackRows() == Rows { { brick, brick }, { noDevice, noDevice } }; }));
    ASSERT_TRUE (pumpUntil ([&] { return modalAlerts() == 1; }));
    EXPECT_EQ (page->getNumSlotPanels(), 1);
    // The received rack is empty again once the page has taken it over. The second half relies on
    // this, because its announcement must not load an old configuration.
    EXPECT_EQ (session().getServerRack().getNumChildren(), 0);
    // Takes the first alert away, so that a count of one below can only mean a new alert.
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();

    // The idle timers remove a slot from the live rack themselves, then announce it.
    command (commands::device + stereoFive, page->getAppendPosition());
    // The rack is brick, stereoFive and the output, so removing child 0 leaves stereoFive. With no
    // received rack waiting, the page keeps these rows and only rebuilds its panels.
    rack().removeChild (0, nullptr);
    session().sendActionMessage ("received config");
    ASSERT_TRUE (pumpUntil ([&] { return modalAlerts() == 1; }));
    EXPECT_EQ (rackRows(), (Rows { { stereoFive, stereoFive }, { noDevice, noDevice } }));
    EXPECT_EQ (page->getNumSlotPanels(), 1);
}

TEST_F (EquipTabTest, OpeningWhileConnectedRebuildsTheChainAndDisconnectingEmptiesIt)
{
    command (commands::device + stereoFive, 0);
    command (commands::device + sevenComp, 1);
    // The selection is written to the UI state because that is where a newly opened page reads it
    // from.
    session().getUiState().setAttribute ("selected", 1);

    page.reset();
    page = std::make_unique<EquipTab> (session(), *source);
    // Nothing is pumped before these checks: the constructor itself builds the panels from the
    // connected session's rack.
    EXPECT_EQ (page->getNumSlotPanels(), 2);
    EXPECT_EQ (page->getSelected(), 1);
    ASSERT_NE (page->getSlotPanel (1)->getHeader(), nullptr);
    // Only the selected slot shows its header; the other has one too, but hidden.
    EXPECT_TRUE (page->getSlotPanel (1)->getHeader()->isVisible());
    EXPECT_FALSE (page->getSlotPanel (0)->getHeader()->isVisible());
    // Two slots of 154 with a margin of 16 on each side put the left edge at 16 + 308 + 16 = 340.
    // The width is 1230 - 340 = 890, so the area ends at 1230.
    EXPECT_EQ (page->getFreeArea(), juce::Rectangle<int> (16 + 2 * 154 + 16, 72, 1230 - 16 - 2 * 154 - 16, 123));

    studio.closeClient();
    ASSERT_TRUE (waitForDisconnected());
    ASSERT_TRUE (pumpUntil ([&] { return page->getNumSlotPanels() == 0; }));
    EXPECT_EQ (rack().getNumChildren(), 0);
    EXPECT_EQ (page->getSelected(), -1);
}

TEST_F (EquipTabTest, ChainElementsRebuildKnownDevicesWithTheirOwnSettings)
{
    // Device 99 is not on the server: its slot and its "Audio" are dropped, the next slot keeps its own.
    const auto chain = readXmlSafely (juce::String (R"(<RackA>
        <Single id="99" name="GONE_1"/><Single id="5" name="AD_HAM2_1"/>
        <Audio link="3" gain_left="4.0"/><Audio link="1" gain_left="2.5" analog="1"/><Audio mix="0.5"/>
    </RackA>)"));
    auto* stored = session().getUiState().getChildByName ("RackB");
    ASSERT_NE (stored, nullptr);

    // Only the children are copied, so the "RackA" tag of the parsed text plays no part and the
    // chain lands in B.
    for (auto* child : chain->getChildIterator())
        stored->addChildElement (new juce::XmlElement (*child));

    page->getChainBox().setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (rackRows(), (Rows { { stereoFive, stereoFive }, { noDevice, noDevice } }));
    // "Audio" elements belong to slots by position. The first, with link 3 and gain 4.0, goes with
    // device 99; the second, with link 1, stays with stereoFive; the third is the output's.
    EXPECT_EQ ((int) rack().getChild (0).getProperty ("link"), 1);
    EXPECT_EQ ((double) rack().getChild (0).getProperty ("gain_left"), 2.5);
    EXPECT_TRUE ((bool) rack().getChild (0).getProperty ("analog"));
    EXPECT_EQ ((double) rack().getChild (1).getProperty ("mix"), 0.5);

    // Stored again: one device element, then one "Audio" per rack slot, doubles as doubles.
    page->storeChainState();
    auto* written = session().getUiState().getChildByName ("RackB");
    // One device and its output make one "Single" and two "Audio" elements. The dropped device 99
    // is not written back.
    ASSERT_EQ (written->getNumChildElements(), 3);
    EXPECT_EQ (written->getChildElement (0)->getTagName(), "Single");
    EXPECT_EQ (written->getChildElement (1)->getStringAttribute ("gain_left"), "2.5");
    EXPECT_EQ (written->getChildElement (2)->getStringAttribute ("mix"), "0.5");
    EXPECT_EQ (written->getChildElement (1)->getStringAttribute ("analog"), "1");
}

// Takes one user preset through its life, checking the rack and the file after each change.
TEST_F (EquipTabTest, ChainPresetsSaveLoadAndOverwriteThroughTheUserFile)
{
    command (commands::device + stereoFive, 0);
    auto menu = page->buildChainPresetMenuModel();
    ASSERT_NE (menu.findSubMenu ("Factory"), nullptr);
    ASSERT_NE (menu.findSubMenu ("User"), nullptr);
    // The first row of the "User" menu is "Add / Remove..." and has the id userPreset itself, so
    // stored presets start at userPreset + 1.
    EXPECT_EQ (menu.findSubMenu ("User")->children.front().id, commands::userPreset);

    // "Add / Remove...": a new preset of the current chain.
    addUserPreset ("Mine");
    EXPECT_EQ (page->getPresetNameLabel().getText(), "Mine");
    EXPECT_TRUE (page->getSaveButton().isEnabled());

    const auto file = folders.userProductFolder().getChildFile ("presets.xml");
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.contains ("\r\n"));
    EXPECT_TRUE (text.contains (R"(<Preset name="Mine">)"));

    // The same name again is refused with the alert, and nothing is added.
    page->handleMenuCommand (commands::userPreset, 0);
    ASSERT_NE (page->getOpenDialog(), nullptr);
    pumpMessages (50);
    page->getOpenDialog()->getNameField().setText ("Mine", juce::dontSendNotification);
    page->getOpenDialog()->getOkButton().triggerClick();
    // The dialog closes even when the name is refused, so the test waits for both the alert and
    // the closed dialog.
    ASSERT_TRUE (pumpUntil ([&] { return modalAlerts() == 1 && page->getOpenDialog() == nullptr; }));
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    // Equal first and last positions mean that the name occurs once. Two results of -1 would also
    // be equal, but the name was found in the file above.
    EXPECT_EQ (file.loadFileAsString().indexOf ("name=\"Mine\""), file.loadFileAsString().lastIndexOf ("name=\"Mine\""));

    // Loading the factory preset ends the user preset; loading "Mine" brings it back.
    page->buildChainPresetMenuModel();
    command (commands::factoryPreset, 0);
    EXPECT_EQ (rackRows(), (Rows { { stereoFive, stereoFive }, { noDevice, noDevice } }));
    EXPECT_EQ ((double) rack().getChild (0).getProperty ("gain_left"), 1.5);
    // "Save" is for a loaded user preset, so it goes off while a factory preset is current.
    EXPECT_FALSE (page->getSaveButton().isEnabled());

    // The extra device makes the rack differ from "Mine", so a rack with stereoFive alone proves
    // that the preset was loaded.
    command (commands::device + brick, page->getAppendPosition());
    page->buildChainPresetMenuModel();
    command (commands::userPreset + 1, 0);
    EXPECT_EQ (rackRows(), (Rows { { stereoFive, stereoFive }, { noDevice, noDevice } }));
    EXPECT_EQ (page->getPresetNameLabel().getText(), "Mine");

    // "Save" asks first; "Yes" overwrites the loaded preset in place.
    command (commands::device + brick, page->getAppendPosition());
    page->handleMenuCommand (commands::savePreset, 0);
    auto* question = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->getNumButtons(), 3);
    // Ending the modal state with 1 answers "Yes" without a click. The preset held only device 5
    // before, so id 7 in the file shows that the overwrite happened.
    question->exitModalState (1);
    ASSERT_TRUE (pumpUntil ([&] { return file.loadFileAsString().contains (R"(id="7")"); }));
}

// The model is put together by hand so that a device row, a pair row and a disabled row can be
// tried side by side.
TEST_F (EquipTabTest, MenuRowsChooseThemselvesOnlyWhileEnabled)
{
    MenuNode model = MenuNode::subMenu ({});
    MenuNode row;
    row.kind = MenuNode::Kind::equipRow;
    row.text = "Stereo Five";
    row.id = commands::device + stereoFive;
    row.device = session().getEquip (stereoFive);
    model.children.push_back (row);

    MenuNode pair;
    pair.kind = MenuNode::Kind::chainRow;
    pair.text = "Twin Pre";
    pair.id = commands::dualMono;
    pair.devices = { session().getEquip (monoLeft), session().getEquip (monoRight) };
    pair.dualMono = true;
    model.children.push_back (pair);

    // Copies the device row and changes text, id and device, so it differs from "Stereo Five" only
    // in the device it stands for.
    MenuNode blocked = row;
    blocked.text = "Summing";
    blocked.id = commands::device + summing;
    blocked.device = session().getEquip (summing);
    model.children.push_back (blocked);

    // RND_SUM is only a first device: with a slot in the rack its row is disabled.
    command (commands::device + stereoFive, 0);

    // A device row shows its hourly cost.
    EXPECT_EQ (session().getEquip (stereoFive)->getMenuStatus (false, 50.0f).text, "0.00 cr/hr");

    for (const auto& [name, expected] : std::vector<std::pair<juce::String, int>> {
             { "Stereo Five", commands::device + stereoFive }, { "Twin Pre", commands::dualMono }, { "Summing", -1 } })
    {
        // The callback writes to this local variable, so the menu must be finished before the pass
        // ends. A chosen row closes it; for the disabled row the test dismisses the menus and
        // pumps.
        int result = -1;
        // Found at once: a menu of a process without the keyboard focus closes itself soon.
        makePopupMenu (model, session()).showMenuAsync (juce::PopupMenu::Options(), [&result] (int r) { result = r; });

        MenuItem* item = nullptr;
        std::function<void (juce::Component&)> find = [&] (juce::Component& c)
        {
            if (auto* candidate = dynamic_cast<MenuItem*> (&c); candidate != nullptr && candidate->getName() == name)
                item = candidate;

            for (auto* child : c.getChildren())
                find (*child);
        };

        // A popup menu opens as a desktop component of its own, outside the page, so the search
        // starts from every component on the desktop and goes down through the children.
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            find (*juce::Desktop::getInstance().getComponent (i));

        ASSERT_NE (item, nullptr) << name;

        if (expected < 0)
        {
            EXPECT_EQ (item->getStatusText(), "First Device Only");
        }

        const auto centre = item->getLocalBounds().getCentre().toFloat();
        // The event goes straight to the row, at its centre, so neither the real pointer nor the
        // window focus matters. The choice comes back through the message loop.
        item->mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), centre, {}, 1.0f, 0.0f,
                                           0.0f, 0.0f, 0.0f, item, item, juce::Time::getCurrentTime(), centre,
                                           juce::Time::getCurrentTime(), 1, false));
        pumpMessages (100);

        if (expected < 0)
        {
            EXPECT_LE (result, 0) << name;   // not chosen (dismissed menus answer 0)
            juce::PopupMenu::dismissAllActiveMenus();
            pumpMessages (100);
        }
        else
        {
            EXPECT_EQ (result, expected) << name;
        }
    }
}

// Stored settings must reach the right unit: a PARAM's id is the index of the control in its
// device's parameter list, and its value is normalised.
TEST_F (EquipTabTest, AStoredChainGivesEachSlotItsOwnDeviceSettings)
{
    // Chain B: a single device and a dual-mono pair, each unit with settings of its own (the
    // pair unlinked, so neither unit follows the other).
    storeChain ("RackB", R"(<RackB>
        <Single id="8" name="API_2500P_1"><PARAM id="0" name="Threshold" value="0.25"/></Single>
        <Dual mix="1.0" link="1" mid_side="1">
          <Single id="9" name="NEVE_1057_1"><PARAM id="1" name="High Shelf Gain" value="0.75"/></Single>
          <Single id="10" name="NEVE_1057_2"><PARAM id="1" name="High Shelf Gain" value="0.3"/></Single>
        </Dual>
        <Audio/><Audio/><Audio/>
    </RackB>)");

    page->getChainBox().setSelectedId (2, juce::sendNotificationSync);
    ASSERT_EQ (rackRows(), (Rows { { sevenComp, sevenComp }, { monoLeft, monoRight }, { noDevice, noDevice } }));
    EXPECT_FLOAT_EQ (control ("API_2500P_1", 0), 0.25f);
    EXPECT_FLOAT_EQ (control ("NEVE_1057_1", 1), 0.75f);
    EXPECT_FLOAT_EQ (control ("NEVE_1057_2", 1), 0.3f);

    // Each device's settings reach the studio as one CONTROLS message.
    ASSERT_TRUE (pumpUntil ([&] { return countFrames (CONTROLS, sevenComp) > 0 && countFrames (CONTROLS, monoRight) > 0; }));

    // Chain B gave sevenComp one PARAM, so its message carries one control. Frames of other
    // devices are passed over.
    for (const auto& frame : studio.getFrames (CONTROLS))
    {
        if (frame.message->controls().equip_id() == sevenComp)
        {
            ASSERT_EQ (frame.message->controls().controls_size(), 1);
            EXPECT_FLOAT_EQ (frame.message->controls().controls (0).value(), 0.25f);
        }
    }

    // A "Dual" reaches only the slot holding both of its units; a "Single" every slot whose
    // left device is its own.
    const auto other = readXmlSafely (juce::String (R"(<RackA>
        <Dual link="1"><Single id="9"><PARAM id="1" value="0.1"/></Single><Single id="12"><PARAM id="1" value="0.2"/></Single></Dual>
        <Single id="9"><PARAM id="1" value="0.6"/></Single>
    </RackA>)"));
    page->applyDeviceStates (other.get());
    // The slot holds 9 and 10, so neither the "Dual" of 9 and 12 nor the "Single" of 9 changes it,
    // and both units keep 0.75 and 0.3.
    EXPECT_FLOAT_EQ (control ("NEVE_1057_1", 1), 0.75f);
    EXPECT_FLOAT_EQ (control ("NEVE_1057_2", 1), 0.3f);

    const auto single = readXmlSafely (juce::String (R"(<RackA><Single id="8"><PARAM id="0" value="0.6"/></Single></RackA>)"));
    page->applyDeviceStates (single.get());
    // Slot 0 holds device 8 on both sides, so this "Single" applies and moves the control from
    // 0.25 to 0.6. The element has no name; its id is enough.
    EXPECT_FLOAT_EQ (control ("API_2500P_1", 0), 0.6f);
}

TEST_F (EquipTabTest, TheSelectedSlotsPanelShowsItsDevicesMeters)
{
    command (commands::device + sevenComp, 0);
    auto* panel = page->getSlotPanel (0)->getHeader()->getCurrentPanel();
    ASSERT_NE (panel, nullptr);
    auto* needle = findChild<Indicator> (*panel);
    ASSERT_NE (needle, nullptr);
    const auto before = needle->getFrame();

    // The value is set on the device object itself, at the index the needle reads. The test asks
    // only that the needle leaves its old frame, not where it ends up.
    session().getEquip (sevenComp)->setMeter (needle->getMeterIndex(), 1.0);
    EXPECT_TRUE (pumpUntil ([&] { return needle->getFrame() != before; }));
}

TEST_F (EquipTabTest, InsertingAServerChainTakesTheHostsInputAgain)
{
    auto sourceDir = session().getCFSDir().getSourceDir();
    // Both settings are moved away from the host's input first, or the reset could not be seen. A
    // ValueTree copy shares its data, so sourceDir also shows what the page changes later.
    sourceDir.setProperty ("selected_source", 5, nullptr);
    source->getAudioSourceBox().setSelectedId (SourceComp::serverFiles, juce::sendNotificationSync);

    command (commands::serverChain + 0, 0);
    EXPECT_EQ ((int) sourceDir.getProperty ("selected_source"), 0);
    EXPECT_EQ (source->getAudioSourceBox().getSelectedId(), SourceComp::daw);
}

// The selection is an index and does not follow its device when an earlier slot is removed.
TEST_F (EquipTabTest, RemovingASlotKeepsTheSelectionOnASlotThatRemains)
{
    struct Case
    {
        int selected, removed, expected;
    };

    // Three devices and the terminator; after the removal, three entries remain.
    for (const auto& c : { Case { 3, 0, 0 }, Case { 1, 0, 1 }, Case { 2, 1, 2 } })
    {
        command (commands::clear, 0);
        command (commands::device + stereoFive, 0);
        command (commands::device + sevenComp, 1);
        command (commands::device + brick, 2);
        // The selection is set in the UI state, and buildSlotPanels makes the page take it from
        // there, so the output entry can be selected as well.
        session().getUiState().setAttribute ("selected", c.selected);
        page->buildSlotPanels();
        ASSERT_EQ (page->getSelected(), c.selected);

        command (commands::removeSlot, c.removed);
        EXPECT_EQ (page->getSelected(), c.expected) << c.selected << " removing " << c.removed;
        // The stored selection must match the page's, because a page opened later starts from it.
        EXPECT_EQ (session().getUiState().getIntAttribute ("selected"), c.expected);
    }
}

// Cancelling leaves the stored preset alone but ends its role as the current one: the name is
// cleared and both label and "Save" are disabled.
TEST_F (EquipTabTest, CancellingTheAddRemoveDialogEndsTheCurrentPreset)
{
    command (commands::device + stereoFive, 0);
    addUserPreset ("Mine");
    ASSERT_EQ (page->getPresetNameLabel().getText(), "Mine");

    page->buildChainPresetMenuModel();
    page->handleMenuCommand (commands::userPreset, 0);
    ASSERT_NE (page->getOpenDialog(), nullptr);
    pumpMessages (50);
    page->getOpenDialog()->getCancelButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return page->getOpenDialog() == nullptr; }));

    EXPECT_EQ (session().getPresets().getCurrentPresetName(), "");
    EXPECT_EQ (page->getPresetNameLabel().getText(), "");
    EXPECT_FALSE (page->getPresetNameLabel().isEnabled());
    EXPECT_FALSE (page->getSaveButton().isEnabled());
}

// On a partner studio's rack, a chain preset loaded into an empty chain makes the host's input the
// audio source again.
class PartnerRackTest : public EquipTabTest
{
protected:
    // SetUp uses this name for the grant and for the factory file, so the presets are found under
    // the partner's name.
    juce::String serverName() const override { return "Partner One"; }
};

TEST_F (PartnerRackTest, LoadingAPresetIntoAnEmptyChainTakesTheHostsInput)
{
    auto sourceDir = session().getCFSDir().getSourceDir();
    sourceDir.setProperty ("selected_source", 5, nullptr);
    source->getAudioSourceBox().setSelectedId (SourceComp::serverFiles, juce::sendNotificationSync);
    // Confirms that the session had left the host's input before the preset is loaded. No command
    // has run yet, so the chain is empty, as this case needs.
    ASSERT_EQ (session().getUiState().getIntAttribute ("audio_source"), SourceComp::serverFiles);

    page->buildChainPresetMenuModel();
    command (commands::factoryPreset, 0);
    EXPECT_EQ (rackRows(), (Rows { { stereoFive, stereoFive }, { noDevice, noDevice } }));
    EXPECT_EQ ((int) sourceDir.getProperty ("selected_source"), 0);
    EXPECT_EQ (source->getAudioSourceBox().getSelectedId(), SourceComp::daw);
    EXPECT_EQ (session().getUiState().getIntAttribute ("audio_source"), SourceComp::daw);
}

// Three entries share the name "Same": a category, a preset beside it and a preset inside "Inner".
// Loading, saving and removing must therefore go by position.
TEST_F (EquipTabTest, PresetEditsActOnTheEntryThatWasChosen)
{
    auto& store = session().getPresets();

    {
        // The lock is held while the tree is edited through raw pointers, and the block ends it
        // before the page works with the store.
        const auto hold = store.lock();
        auto* level = store.getUserRackPresets();
        level->createNewChildElement ("Category")->setAttribute ("name", "Same");
        auto* first = level->createNewChildElement ("Preset");
        first->setAttribute ("name", "Same");
        first->createNewChildElement ("Single")->setAttribute ("id", stereoFive);
        auto* category = level->createNewChildElement ("Category");
        category->setAttribute ("name", "Inner");
        auto* second = category->createNewChildElement ("Preset");
        second->setAttribute ("name", "Same");
        second->createNewChildElement ("Single")->setAttribute ("id", sevenComp);
    }

    // User ids: 31000 manage, category "Same" 31001 manage, 31002 preset, "Inner" 31003 manage, 31004 preset.
    page->buildChainPresetMenuModel();
    // The rows tell the two presets apart: the outer one holds stereoFive, the one in "Inner"
    // holds sevenComp.
    command (commands::userPreset + 4, 0);
    EXPECT_EQ (rackRows(), (Rows { { sevenComp, sevenComp }, { noDevice, noDevice } }));

    // "Save" overwrites the preset that was loaded, not the first of its name.
    command (commands::device + brick, page->getAppendPosition());
    page->handleMenuCommand (commands::savePreset, 0);
    auto* question = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (question, nullptr);
    question->exitModalState (1);
    pumpMessages (50);

    {
        const auto hold = store.lock();
        auto* level = store.getUserRackPresets();
        // Child 1 of the level is the outer preset, still with its own device. Child 2 is "Inner",
        // whose first child is the preset that was loaded and must have changed.
        EXPECT_EQ (level->getChildElement (1)->getChildElement (0)->getIntAttribute ("id"), stereoFive);
        auto* overwritten = level->getChildElement (2)->getChildElement (0);
        EXPECT_EQ (overwritten->getNumChildElements(), 2 + 3);   // two devices, three "Audio"
    }

    // "Remove" takes the entry at the position chosen, not the first of that name.
    page->buildChainPresetMenuModel();
    page->handleMenuCommand (commands::userPreset, 0);
    auto* dialog = page->getOpenDialog();
    ASSERT_NE (dialog, nullptr);
    pumpMessages (50);
    dialog->getActionBox().setSelectedId (ManageMenuDialog::remove, juce::sendNotificationSync);
    // The list counts from 1 in the order of the level: category "Same" is 1, the preset is 2 and
    // "Inner" is 3.
    dialog->getRemoveList().setSelectedId (2, juce::sendNotificationSync);   // the preset "Same"
    dialog->getOkButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return page->getOpenDialog() == nullptr; }));

    {
        const auto hold = store.lock();
        auto* level = store.getUserRackPresets();
        // Both categories remain; a removal by name would have taken the category "Same", which
        // comes first.
        ASSERT_EQ (level->getNumChildElements(), 2);
        EXPECT_EQ (level->getChildElement (0)->getTagName(), "Category");
        EXPECT_EQ (level->getChildElement (1)->getStringAttribute ("name"), "Inner");
    }

    // A menu built before the trees were replaced (a new grant) loads nothing.
    page->buildChainPresetMenuModel();
    store.selectServer (serverName());
    // The rack is compared with itself before the command, since the stale menu must leave it as
    // it was.
    const auto before = rackRows();
    command (commands::factoryPreset, 0);
    EXPECT_EQ (rackRows(), before);
}
