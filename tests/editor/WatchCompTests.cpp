#include "editor/WatchComp.h"
#include "tests/editor/EditorFixture.h"
#include "tests/editor/EditorSession.h"

using namespace tessivox::test;
using Rows = std::vector<std::string>;

namespace
{
// A look and feel that counts the alert sounds it is asked to play.
struct CountingLookAndFeel : juce::LookAndFeel_V4
{
    void playAlertSound() override { ++alerts; }
    int alerts = 0;
};

struct Recorder : juce::ActionListener
{
    // Kept in order of arrival, so a test can compare the whole sequence and notice an extra
    // message as well as a missing one.
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }
    juce::StringArray messages;
};
} // namespace

TEST (WatchAddMenu, GroupsDevicesByEveryCategoryWordAndSwitchesAfterASeparator)
{
    // A category with two words, compressor/limiter, puts its device in two groups. The word chain
    // has no device group here, so that device lands in Other, and plate_reverb is matched by the
    // reverb inside it.
    const EquipList devices { makeDevice (3, "Bus Comp", "compressor/limiter"), makeDevice (4, "Wired", "chain"),
                              makeDevice (5, "Routing", "switch3"), makeDevice (6, "Verb", "plate_reverb") };
    EquipMap map;

    for (const auto& d : devices)
        map[d->equipId] = d;

    ChainMap chains;
    chains[2] = makeChain (2, "Two", { { 4, 4 } }, map);

    const auto menu = WatchComp::buildAddMenu (devices, chains);
    // The switch row takes its 3 from the category switch3, not from the device's id 5 or its
    // name.
    EXPECT_EQ (rowsOf (menu), (Rows { "[Compressors]", "[Limiters]", "[Reverbs]", "[Other]", "[Chains]", "-",
                                      "[Analog Switch (#3)]" }));
    // The number after the equals sign is the menu command: device 3 gives 1003, device 4 gives
    // 1004 and chain 2 gives 20002, so one number tells both the kind and the id.
    EXPECT_EQ (rowsOf (*menu.findSubMenu ("Limiters")), (Rows { "Bus Comp=1003" }));
    EXPECT_EQ (rowsOf (*menu.findSubMenu ("Other")), (Rows { "Wired=1004" }));
    EXPECT_EQ (rowsOf (*menu.findSubMenu ("Chains")), (Rows { "Two=20002" }));

    // No switch devices: no separator.
    EXPECT_EQ (rowsOf (WatchComp::buildAddMenu ({ devices[0] }, {})), (Rows { "[Compressors]", "[Limiters]" }));
}

class WatchCompTest : public EditorSessionTest
{
protected:
    void SetUp() override
    {
        EditorSessionTest::SetUp();
        makeProcessor();
    }

    void TearDown() override
    {
        // The strip is built on the session, so it must go before the base fixture takes that
        // down.
        strip.reset();
        EditorSessionTest::TearDown();
    }

    // Each test calls this itself, because making the strip before or after the connection is part
    // of what is tested.
    void makeStrip()
    {
        strip = std::make_unique<WatchComp> (session());
        strip->setBounds (0, 0, 1230, 105);
        strip->setLookAndFeel (&lookAndFeel);
        strip->addActionListener (&recorder);
    }

    CountingLookAndFeel lookAndFeel;
    Recorder recorder;
    // Declared after the look and feel and the recorder, which the strip refers to, so that it is
    // also destroyed before them.
    std::unique_ptr<WatchComp> strip;
};

TEST_F (WatchCompTest, TilesFollowTheServersFavouritesAndTheConnection)
{
    // Saved before the strip exists. Of the four entries only two may become tiles: 99 is unknown
    // to the server and the last belongs to another server. An empty name leaves the tile showing
    // the device's own.
    settings().addWatch ("Standin", sevenComp, "");
    settings().addWatch ("Standin", 99, "");             // not on this server
    settings().addWatch ("Standin", chainHead, "Wired Chain");
    settings().addWatch ("Elsewhere", stereoFive, "");

    makeStrip();
    EXPECT_EQ (strip->getNumTiles(), 0);
    EXPECT_EQ (strip->getAddButton().getBounds(), juce::Rectangle<int> (50, 35, 25, 25));

    ASSERT_TRUE (connect());
    ASSERT_TRUE (pumpUntil ([&] { return strip->getNumTiles() == 2; }));

    EXPECT_EQ (strip->getTile (0)->getDisplayName(), "Seven Comp");
    EXPECT_EQ (strip->getTile (1)->getDisplayName(), "Wired Chain");
    EXPECT_EQ (strip->getTile (1)->getBounds(), juce::Rectangle<int> (171, 0, 147, 105));
    // Each tile moves the button 158 pixels: with two tiles it stands at 366, clear of the second
    // tile, which ends at 171 + 147 = 318.
    EXPECT_EQ (strip->getAddButton().getX(), 50 + 158 * 2);

    // The unknown favourite stays in user.xml.
    EXPECT_EQ (settings().getWatchList ("Standin").size(), 3u);

    studio.closeClient();
    ASSERT_TRUE (waitForDisconnected());
    ASSERT_TRUE (pumpUntil ([&] { return strip->getNumTiles() == 0; }));
}

TEST_F (WatchCompTest, AddingKeepsOneEntryPerDeviceAndTheButtonLeavesAtEightTiles)
{
    ASSERT_TRUE (connect());
    makeStrip();

    strip->addFavourite (commands::device + sevenComp);
    strip->addFavourite (commands::device + sevenComp);
    strip->addFavourite (commands::serverChain + 0);
    strip->addFavourite (commands::device + 99);

    // Four calls, two tiles: the repeated device is not added again, and 99 is not on the server.
    ASSERT_EQ (strip->getNumTiles(), 2);
    EXPECT_EQ (strip->getTile (1)->getDisplayName(), "Wired Chain");
    // The chain was added by its index 0 but is saved under its head device's id, together with
    // its name.
    EXPECT_EQ (settings().getWatchList ("Standin"),
               (std::vector<std::pair<juce::int32, juce::String>> { { sevenComp, "" }, { chainHead, "Wired Chain" } }));

    // Six calls add five tiles, since stereoFive comes twice: 2 + 5 = 7.
    for (int id : { stereoFive, monoLeft, monoRight, chainTail, summing, stereoFive })
        strip->addFavourite (commands::device + id);

    ASSERT_EQ (strip->getNumTiles(), 7);
    EXPECT_EQ (strip->getAddButton().getBounds(), juce::Rectangle<int> (50 + 158 * 7, 35, 25, 25));

    // The eighth tile: the button cannot be reached any more; removing one brings it back.
    strip->addFavourite (commands::device + eighth);
    ASSERT_EQ (strip->getNumTiles(), 8);
    // One more step would put the button at 50 + 158 * 8 = 1314, past the strip's width of 1230.
    EXPECT_TRUE (strip->getAddButton().getBounds().isEmpty());

    strip->handleTileCommand (*strip->getTile (3), 1);
    EXPECT_EQ (strip->getAddButton().getBounds(), juce::Rectangle<int> (50 + 158 * 7, 35, 25, 25));
}

TEST_F (WatchCompTest, StatesDecideWhatATileOffersAndDoubleClickAppends)
{
    ASSERT_TRUE (connect());
    giveCredits (50.0f);
    makeStrip();
    strip->addFavourite (commands::device + sevenComp);
    strip->addFavourite (commands::serverChain + 0);
    strip->addFavourite (commands::device + summing);

    // A reference to the session's own device: a write to it reaches the tile only at the next
    // updateAvailability.
    auto& equip = *session().getEquip (sevenComp);
    equip.usage = ClientAudio::USED_BY_OTHER;
    strip->updateAvailability (session());

    auto* seven = strip->getTile (0);
    EXPECT_EQ (seven->getStateText(), "Unavailable");
    EXPECT_FALSE (seven->canBeAdded());

    // A double click on a tile that cannot be added does nothing; on one that can, it appends.
    const auto doubleClickOn = [&] (WatchItem& tile)
    {
        // The event goes to the strip, not to the tile, so the strip has to find the tile from the
        // position.
        const auto centre = tile.getBounds().getCentre().toFloat();
        juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), centre, {}, 1.0f, 0.0f, 0.0f, 0.0f,
                            0.0f, strip.get(), strip.get(), juce::Time::getCurrentTime(), centre,
                            juce::Time::getCurrentTime(), 2, false);
        strip->mouseDoubleClick (e);
    };

    doubleClickOn (*seven);
    equip.usage = ClientAudio::NOT_USED;
    strip->updateAvailability (session());
    EXPECT_EQ (seven->getStateText(), "Available");
    doubleClickOn (*seven);
    doubleClickOn (*strip->getTile (1));

    // RND_SUM is a first device only while the chain holds anything.
    rack().appendChild (session().createSlot (sevenComp, sevenComp), nullptr);
    strip->updateAvailability (session());
    EXPECT_EQ (strip->getTile (2)->getStateText(), "First Device Only");
    doubleClickOn (*strip->getTile (2));

    ASSERT_TRUE (pumpUntil ([&] { return recorder.messages.size() >= 2; }));
    // Messages arrive asynchronously. The extra wait gives a wrongly sent third one time to show:
    // four double clicks were made, and two of them must stay silent.
    pumpMessages (50);
    EXPECT_EQ (recorder.messages, juce::StringArray ({ "append equip 8", "append chain 0" }));

    // Removing: the tile goes and so does the favourite.
    strip->handleTileCommand (*strip->getTile (0), 1);
    EXPECT_EQ (strip->getNumTiles(), 2);
    EXPECT_EQ (settings().getWatchList ("Standin").size(), 2u);
}

TEST_F (WatchCompTest, TheAlertSoundsOnceWhenAFavouriteBecomesAvailableAndOnlyWhenAllowed)
{
    ASSERT_TRUE (connect());
    giveCredits (50.0f);
    makeStrip();
    strip->addFavourite (commands::device + sevenComp);
    auto& equip = *session().getEquip (sevenComp);

    // One change from unavailable to available, then a second update without a change, which must
    // not sound again.
    const auto cycle = [&]
    {
        equip.usage = ClientAudio::USED_BY_OTHER;
        strip->updateAvailability (session());
        equip.usage = ClientAudio::NOT_USED;
        strip->updateAvailability (session());
        strip->updateAvailability (session());
    };

    settings().setValue ("watchAudioAlert", "no");
    cycle();
    EXPECT_EQ (lookAndFeel.alerts, 0);

    // The same strip is used for both cycles, so the setting has to be obeyed when it changes, not
    // only when the strip is made.
    settings().setValue ("watchAudioAlert", "yes");
    cycle();
    EXPECT_EQ (lookAndFeel.alerts, 1);
}
