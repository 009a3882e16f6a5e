/*
 * Checks how a preset store builds its two trees, factory and user, from their XML files, follows
 * the selected server and saves the user tree. The file tests write the XML under temporary
 * product folders, construct a store, and then reach its elements through raw pointers while
 * holding the store's lock. Selecting a server may replace those elements, so each lock is scoped
 * to end before the next selection. Edits are made directly in the user tree and reach the disk
 * only through saveUser. The last test covers the name helpers, which work on elements handed to
 * them.
 */
#include "core/PresetStore.h"
#include "tests/settings/SettingsFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using tessivox::test::LogCapture;

namespace
{
// "Studio B" is a Rack element here and not a Server, and each server has different presets, so a
// test can tell from a name which server was found.
const char* const factoryPresets = R"(<?xml version="1.0" encoding="UTF-8"?>
<Top>
  <Server name="Quorvane">
    <RackPresets>
      <Category name="Mastering"><Preset name="Loud"/></Category>
    </RackPresets>
  </Server>
  <Rack name="Studio B"><RackPresets><Preset name="B chain"/></RackPresets></Rack>
  <Equipment>
    <Equip name="NEVE_33609N"><Preset name="Gentle"><PARAM id="0" name="In" value="0.5"/></Preset></Equip>
  </Equipment>
</Top>
)";

// There is no "Studio B" in this copy, which makes selecting it the case of a missing server.
const char* const userPresets = R"(<?xml version="1.0" encoding="UTF-8"?>
<Top>
  <Server name="Quorvane"><RackPresets><Preset name="Mine"/></RackPresets></Server>
  <Server name="Other"><RackPresets><Preset name="Elsewhere"/></RackPresets></Server>
  <Equipment><Equip name="API_2500P"><Preset name="Glue"/></Equip></Equipment>
</Top>
)";

// A missing element gives "<null>", so a comparison fails with a readable text instead of crashing
// the test; an element without the attribute gives an empty string.
juce::String nameOf (const juce::XmlElement* e) { return e != nullptr ? e->getStringAttribute ("name") : "<null>"; }
} // namespace

class PresetStoreTest : public tessivox::test::SettingsFolders
{
protected:
    juce::File factoryFile() const { return commonProductFolder().getChildFile ("presets.xml"); }
    juce::File userFile() const { return userProductFolder().getChildFile ("presets.xml"); }
};

TEST_F (PresetStoreTest, WithNoFilesEachTreeHoldsTheSelectedServerAndNothingIsWritten)
{
    PresetStore store;
    store.selectServer ("Studio A");
    const auto hold = store.lock();

    for (auto* top : { store.getFactoryTop(), store.getUserTop() })
    {
        ASSERT_NE (top, nullptr);
        // Comparing the whole text also fixes the order, the server before Equipment, and rules
        // out further children.
        EXPECT_EQ (top->toString (juce::XmlElement::TextFormat().withoutHeader().singleLine()),
                   R"(<Top><Server name="Studio A"><RackPresets/></Server><Equipment/></Top>)");
    }

    // These compare addresses: the rack presets must be the selected server's own child and not a
    // copy, or edits made through one pointer would be missed through the other.
    EXPECT_EQ (store.getFactoryServer()->getChildByName ("RackPresets"), store.getFactoryRackPresets());
    EXPECT_EQ (store.getUserServer()->getChildByName ("RackPresets"), store.getUserRackPresets());
    EXPECT_EQ (store.getServerName(), "Studio A");
    EXPECT_FALSE (factoryFile().exists());
    EXPECT_FALSE (userFile().exists());
    EXPECT_FALSE (userProductFolder().exists());
}

TEST_F (PresetStoreTest, ReadsBothCopiesForTheSelectedServer)
{
    write (factoryFile(), factoryPresets);
    write (userFile(), userPresets);

    PresetStore store; // selects the maker's own server
    const auto hold = store.lock();

    EXPECT_EQ (store.getServerName(), "Quorvane");
    EXPECT_EQ (nameOf (store.getFactoryRackPresets()->getChildByName ("Category")), "Mastering");
    EXPECT_EQ (nameOf (store.getUserRackPresets()->getFirstChildElement()), "Mine");
    EXPECT_EQ (nameOf (store.getFactoryEquipment()->getFirstChildElement()), "NEVE_33609N");
    EXPECT_EQ (nameOf (store.getUserEquipment()->getFirstChildElement()), "API_2500P");
}

TEST_F (PresetStoreTest, AServerElementOfAnyTagCountsAndAMissingOneIsAddedInMemoryOnly)
{
    write (factoryFile(), factoryPresets);
    write (userFile(), userPresets);
    const auto userBefore = userFile().loadFileAsString();

    PresetStore store;
    store.selectServer ("Studio B");
    const auto hold = store.lock();

    EXPECT_EQ (store.getFactoryServer()->getTagName(), "Rack");
    EXPECT_EQ (nameOf (store.getFactoryRackPresets()->getFirstChildElement()), "B chain");

    // The user file had no "Studio B": one is appended after the others, which stay as they were.
    auto* user = store.getUserTop();
    // Four children are the three read from the file, Quorvane, Other and Equipment, at 0 to 2,
    // and the added server at 3.
    ASSERT_EQ (user->getNumChildElements(), 4);
    EXPECT_EQ (nameOf (user->getChildElement (0)), "Quorvane");
    EXPECT_EQ (nameOf (user->getChildElement (1)), "Other");
    EXPECT_EQ (nameOf (user->getChildElement (1)->getChildByName ("RackPresets")->getFirstChildElement()), "Elsewhere");
    EXPECT_EQ (user->getChildElement (3), store.getUserServer());
    EXPECT_EQ (store.getUserRackPresets()->getNumChildElements(), 0);
    // The added server lives in the tree only; selecting must leave the file as it was.
    EXPECT_EQ (userFile().loadFileAsString(), userBefore);
}

TEST_F (PresetStoreTest, AnEmptyNameReReadsOnlyTheUserCopy)
{
    write (factoryFile(), factoryPresets);
    PresetStore store;
    store.selectServer ("Studio B");

    // These pointers outlive the lock they were read under, so they serve only as addresses to
    // compare with after the second selection.
    juce::XmlElement* factoryTop = nullptr;
    juce::XmlElement* factoryRack = nullptr;
    {
        // The lock is let go at the end of this block, because selectServer has to take it.
        const auto hold = store.lock();
        factoryTop = store.getFactoryTop();
        factoryRack = store.getFactoryRackPresets();
    }

    write (userFile(), R"(<Top><Server name="Studio B"><RackPresets><Preset name="New"/></RackPresets></Server></Top>)");
    // The empty name keeps "Studio B" selected and reads the user file just written. The unchanged
    // factory addresses below show that the factory tree was not built again.
    store.selectServer ({});

    const auto hold = store.lock();
    EXPECT_EQ (store.getFactoryTop(), factoryTop);
    EXPECT_EQ (store.getFactoryRackPresets(), factoryRack);
    EXPECT_EQ (store.getServerName(), "Studio B");
    EXPECT_EQ (nameOf (store.getUserRackPresets()->getFirstChildElement()), "New");
}

TEST_F (PresetStoreTest, SavingWritesTheUserCopyOnly)
{
    write (factoryFile(), factoryPresets);
    const auto factoryBefore = factoryFile().loadFileAsString();

    PresetStore store;
    {
        // The new preset is added in place under the lock, and the block ends before the save.
        const auto hold = store.lock();
        auto* equip = store.getUserEquipment()->createNewChildElement ("Equip");
        equip->setAttribute ("name", "NEVE_33609N");
        auto* preset = equip->createNewChildElement ("Preset");
        preset->setAttribute ("name", "My Gentle");
    }

    ASSERT_TRUE (store.saveUser());
    EXPECT_EQ (factoryFile().loadFileAsString(), factoryBefore);

    const auto written = userFile().loadFileAsString();
    EXPECT_TRUE (written.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE (written.contains ("\r\n<Top>\r\n"));
    // With each CR LF pair removed, a line feed still present would be one without its carriage
    // return.
    EXPECT_FALSE (written.replace ("\r\n", "").containsChar ('\n'));

    // A new store reads the preset back from the user copy.
    PresetStore reread;
    const auto hold = reread.lock();
    auto* equip = reread.getUserEquipment()->getChildByAttribute ("name", "NEVE_33609N");
    ASSERT_NE (equip, nullptr);
    EXPECT_EQ (nameOf (equip->getFirstChildElement()), "My Gentle");
    // The user preset has the same equipment name as a factory entry, yet the factory entry still
    // holds just its one preset: the two trees are never merged.
    EXPECT_EQ (reread.getFactoryEquipment()->getChildByAttribute ("name", "NEVE_33609N")->getNumChildElements(), 1);
}

TEST_F (PresetStoreTest, AFailedSaveIsReportedAndKeepsTheOldFile)
{
    write (userFile(), userPresets);
    PresetStore store;
    {
        const auto hold = store.lock();
        store.getUserRackPresets()->createNewChildElement ("Preset")->setAttribute ("name", "Unsaved");
    }

    const LogCapture log;
    {
        // Sixteen bytes are fewer than the 38 characters of the XML declaration alone, so the save
        // cannot complete. The limit ends with this block, before the old file and the log are
        // checked.
        const tessivox::test::FileSizeLimit limit (16);
        EXPECT_FALSE (store.saveUser());
    }

    EXPECT_EQ (userFile().loadFileAsString(), userPresets);
    EXPECT_TRUE (log.contains (" presets, error, could not write to file " + userFile().getFullPathName()));

    // Without a user folder there is nowhere to write.
    Folders::setBasesForTests ({});
    PresetStore homeless;
    EXPECT_FALSE (homeless.saveUser());
}

TEST_F (PresetStoreTest, ReSelectionWaitsForAUserHoldingTheLock)
{
    write (userFile(), userPresets);
    PresetStore store;
    std::atomic<bool> selected { false };
    // Declared outside the block so that it can be joined after the lock is released; a join
    // inside would wait for a thread that itself waits for the lock.
    std::thread sessionThread;

    {
        const auto hold = store.lock();
        auto* rack = store.getUserRackPresets();

        sessionThread = std::thread ([&] { store.selectServer ("Other"); selected = true; });
        // Gives the thread time to reach the lock. If it is slower than this the checks still
        // hold, so a busy machine cannot make them fail.
        juce::Thread::sleep (200);

        // The elements in use stay valid and current while the lock is held.
        EXPECT_FALSE (selected);
        EXPECT_EQ (store.getUserRackPresets(), rack);
        EXPECT_EQ (nameOf (rack->getFirstChildElement()), "Mine");
    }

    sessionThread.join();
    const auto hold = store.lock();
    EXPECT_EQ (store.getServerName(), "Other");
    EXPECT_EQ (nameOf (store.getUserRackPresets()->getFirstChildElement()), "Elsewhere");
}

TEST (PresetStoreHelpers, NameTakenAndCurrentPresetName)
{
    const auto level = juce::parseXML (R"(<RackPresets><Category name="Mix"/><Preset name="Loud"/><Preset/></RackPresets>)");

    struct Case { const char* name; bool taken; };

    // Categories and presets share one set of names, case counts, and an empty name is not taken
    // even though the third child has no name.
    for (const auto& c : { Case { "Loud", true }, Case { "Mix", true }, Case { "loud", false }, Case { "", false }, Case { "New", false } })
        EXPECT_EQ (PresetStore::isNameTaken (*level, c.name), c.taken) << c.name;

    tessivox::test::UniqueTempFolder temp;
    // No fixture runs for this plain TEST, so it sets the folders itself and must clear them at
    // its end, or later tests would use a deleted folder.
    Folders::setBasesForTests ({ temp.getFolder(), temp.getFolder(), temp.getFolder(), temp.getFolder() });
    PresetStore store;
    EXPECT_EQ (store.getCurrentPresetName(), "");
    store.setCurrentPresetName (level->getChildByName ("Preset"));
    EXPECT_EQ (store.getCurrentPresetName(), "Loud");
    // Child 2 is the preset without a name, which gives an empty current name just as null does.
    store.setCurrentPresetName (level->getChildElement (2));
    EXPECT_EQ (store.getCurrentPresetName(), "");
    // Sets "Loud" again so that the null below has something to clear.
    store.setCurrentPresetName (level->getChildByName ("Preset"));
    store.setCurrentPresetName (nullptr);
    EXPECT_EQ (store.getCurrentPresetName(), "");
    Folders::clearBasesForTests();
}
