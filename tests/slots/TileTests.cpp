// The slot tiles: bypass and "in", the analog state, the right-hand device id, the labels and
// rows, the thumbnail band and which model IDs may name a thumbnail file.

#include "panels/framework/DualTitleComp.h"
#include "panels/framework/EquipPanelComp.h"
#include "panels/framework/ImageRoots.h"
#include "panels/framework/SingleTitleComp.h"
#include "tests/slots/SlotFixture.h"

using namespace tessivox::test;
using namespace ClientAudio;

// Runs tile tests on the slot fixture with the image roots pointed at a temporary folder, so a
// thumbnail exists only if the test wrote it. A test writes its files, calls buildRack to fill the
// slots, and then creates tiles, which read both.
class TileTest : public SlotTest
{
protected:
    void SetUp() override
    {
        SlotTest::SetUp();
        // A FileOutputStream creates its file but not the folder, so the folder has to exist
        // before writeThumbnail is used.
        thumbnails.createDirectory();
        ImageRoots::setForTests ({ art / "Equipment", thumbnails, art / "Backgrounds" });
    }

    void TearDown() override
    {
        // The roots are static state, so they are reset here; otherwise later tests would look
        // into this test's temporary folder.
        ImageRoots::clearForTests();
        SlotTest::TearDown();
    }

    // An ASSERT in this helper returns from the helper alone; the calling test goes on and fails
    // later at its pixel checks. Use a fresh file name for each call, because a FileOutputStream
    // appends to an existing file.
    void writeThumbnail (const juce::String& fileName, int w, int h, juce::Colour colour)
    {
        juce::Image image (juce::Image::RGB, w, h, false);
        image.clear (image.getBounds(), colour);
        juce::FileOutputStream out (thumbnails.getChildFile (fileName));
        ASSERT_TRUE (out.openedOk());
        juce::JPEGImageFormat jpeg;
        jpeg.setQuality (1.0f);
        ASSERT_TRUE (jpeg.writeImageToStream (image, out));
    }

    // The slot must already exist, so call this after buildRack. The size is fixed because the
    // expected bounds and pixel positions in the tests are worked out for a tile of 128 x 123.
    template <typename Tile>
    std::unique_ptr<Tile> tile (int slotIndex)
    {
        auto t = std::make_unique<Tile> (slotIndex, session(), slot (slotIndex));
        t->setBounds (0, 0, 128, 123);
        return t;
    }

    TempFolder art;
    // Initialised from art, so it has to stay declared below it.
    juce::File thumbnails = art / "Thumbs";
};

TEST_F (TileTest, BypassWritesInAndSendsTheLinkAtOnce)
{
    buildRack ({ { stereoDevice, stereoDevice } });
    // Set before the tile is built, so that the tile starts bypassed and the click below has
    // something to switch off.
    slot (0).setProperty ("in", false, nullptr);
    auto t = tile<SingleEquipPanelComp> (0);

    auto& bypass = t->getBypassButton();
    // The toggle is the inverse of "in": on means bypassed.
    EXPECT_TRUE (bypass.getToggleState());
    EXPECT_EQ (bypass.getButtonText(), "Bypass");
    EXPECT_EQ (bypass.getBounds(), juce::Rectangle<int> (29, 89, 70, 25));
    // Drops what was sent so far, so the link found below comes from the click.
    studio.clearFrames();

    // The synchronous notification runs the button's handler before this call returns, which is
    // why "in" can be read on the next line.
    bypass.setToggleState (false, juce::sendNotificationSync);
    EXPECT_TRUE ((bool) slot (0).getProperty ("in"));
    const auto sent = next (SET_AUDIO_LINK);   // the stand-in's wait runs no timer here
    ASSERT_NE (sent, nullptr);
    EXPECT_EQ (sent->set_audio_link().link(), 0);
    EXPECT_FLOAT_EQ (sent->set_audio_link().mix(), 1.0f);

    // A missing "in" reads as false: the tile starts bypassed.
    slot (0).removeProperty ("in", nullptr);
    // A new tile is needed, since the check is about the state a tile takes when it is built.
    EXPECT_TRUE (tile<SingleEquipPanelComp> (0)->getBypassButton().getToggleState());
}

TEST_F (TileTest, AnalogLinksDisableBypassAndHideTheMix)
{
    // Two slots, so that slot 0 has an entry after it whose "analog" can be changed.
    buildRack ({ { stereoDevice, stereoDevice }, { otherStereo, otherStereo } });
    auto t = tile<SingleEquipPanelComp> (0);
    auto& mix = t->getHeader()->getMixSlider();

    // The link after the slot (entry 1) goes analog.
    slot (1).setProperty ("analog", true, nullptr);
    // The test calls the update itself after each property change and does not rely on the tile
    // noticing it.
    t->updateAnalogState();
    EXPECT_FALSE (t->getBypassButton().isEnabled());
    EXPECT_FALSE (mix.isVisible());

    slot (1).setProperty ("analog", false, nullptr);
    t->updateAnalogState();
    EXPECT_TRUE (t->getBypassButton().isEnabled());
    EXPECT_TRUE (mix.isVisible());

    // Entry 1 is digital again by now, so this shows that the slot's own entry is enough to
    // disable bypass.
    slot (0).setProperty ("analog", true, nullptr);
    t->updateAnalogState();
    EXPECT_FALSE (t->getBypassButton().isEnabled());
}

TEST_F (TileTest, DeviceIdsLabelsAndRows)
{
    // Each pair is the left and the right device ID of one slot. The ID 77 belongs to no device
    // the studio announced.
    buildRack ({ { pictureDevice, pictureDevice }, { monoDevice, monoDevice }, { monoDevice, monoPartner },
                 { chainDevice, chainDevice }, { 77, 77 } });

    auto picture = tile<SingleEquipPanelComp> (0);
    EXPECT_EQ (picture->getMakerLabel().getText(), "Tarnwell");
    EXPECT_EQ (picture->getNameLabel().getText(), "Brick Six");
    EXPECT_EQ (picture->getMakerLabel().getBounds(), juce::Rectangle<int> (0, 6, 128, 15));
    EXPECT_EQ (picture->getNameLabel().getBounds(), juce::Rectangle<int> (0, 21, 128, 15));
    EXPECT_EQ (picture->getMakerLabel().findColour (juce::Label::textColourId), juce::Colour (0xff808080));
    EXPECT_EQ (picture->getRightEquipId(), pictureDevice);
    EXPECT_NE (dynamic_cast<SingleTitleComp*> (picture->getHeader().get()), nullptr);

    // The rack names the mono device on both sides, yet the tile reports no right device; a stereo
    // device such as the one above reports its own ID.
    EXPECT_EQ (tile<SingleEquipPanelComp> (1)->getRightEquipId(), equips::noDevice);   // one channel

    auto dual = tile<DualEquipPanelComp> (2);
    EXPECT_EQ (dual->getNameLabel().getText(), "Mono Nine");
    EXPECT_EQ (dual->getLeftEquipId(), monoDevice);
    EXPECT_EQ (dual->getRightEquipId(), monoPartner);
    EXPECT_NE (dynamic_cast<DualTitleComp*> (dual->getHeader().get()), nullptr);

    // A chain: no "Bypass", rows 10 px lower.
    auto chain = tile<SingleEquipPanelComp> (3);
    EXPECT_TRUE (chain->isChain());
    EXPECT_FALSE (chain->getBypassButton().isVisible());
    EXPECT_EQ (chain->getMakerLabel().getY(), 16);

    // A device the studio does not list: empty labels, a header without panel.
    auto missing = tile<SingleEquipPanelComp> (4);
    EXPECT_EQ (missing->getNameLabel().getText(), "");
    // The ID still comes from the rack, so a slot keeps its device even when nothing is known
    // about it.
    EXPECT_EQ (missing->getLeftEquipId(), 77);
    ASSERT_NE (missing->getHeader(), nullptr);
    EXPECT_EQ (missing->getHeader()->getCurrentPanel(), nullptr);

    // Clicks on the tile's own area reach the page behind it.
    juce::Component page;
    page.setSize (400, 200);
    // getComponentAt finds nothing in an invisible component, so the page has to be shown first.
    page.setVisible (true);
    page.addAndMakeVisible (*picture);
    // The tile sits at the page's origin, so tile and page coordinates agree. The button covers y
    // 89 to 113: a click at y 60 passes through the tile, one at y 100 hits the button.
    EXPECT_EQ (page.getComponentAt (64, 60), &page);
    EXPECT_EQ (page.getComponentAt (64, 100), &picture->getBypassButton());
}

TEST_F (TileTest, ThumbnailBand)
{
    writeThumbnail ("WAVES_L2.jpg", 80, 80, juce::Colours::red);    // larger than the band
    writeThumbnail ("AD_HAM2.jpg", 20, 10, juce::Colours::blue);    // smaller
    writeThumbnail ("ALT_1567A.jpg", 20, 10, juce::Colours::blue);
    buildRack ({ { pictureDevice, pictureDevice }, { stereoDevice, stereoDevice }, { chainDevice, chainDevice } });

    // JPEG is lossy, so the colours are tested against limits, not for equality. The alpha check
    // rules out pixels that nothing painted.
    auto isRed = [] (juce::Colour c) { return c.getRed() > 200 && c.getGreen() < 60 && c.getAlpha() == 255; };
    auto isBlue = [] (juce::Colour c) { return c.getBlue() > 200 && c.getRed() < 60 && c.getAlpha() == 255; };

    // Reduced proportionally to 40 x 40, centred in the band y 40..80.
    auto large = tile<SingleEquipPanelComp> (0);
    large->getBypassButton().setVisible (false);
    auto image = snapshot (*large);
    // A 40 x 40 picture centred in a width of 128 covers x 44 to 83 and y 40 to 79. The samples
    // lie just inside two corners and just outside the left, right and upper edges.
    EXPECT_TRUE (isRed (image.getPixelAt (45, 41)));
    EXPECT_TRUE (isRed (image.getPixelAt (82, 78)));
    EXPECT_FALSE (isRed (image.getPixelAt (42, 60)));
    EXPECT_FALSE (isRed (image.getPixelAt (86, 60)));
    EXPECT_FALSE (isRed (image.getPixelAt (64, 38)));

    // Never enlarged: 20 x 10 in the middle of the band.
    auto small = tile<SingleEquipPanelComp> (1);
    small->getBypassButton().setVisible (false);
    image = snapshot (*small);
    // Centred at (64, 60), the picture covers x 54 to 73 and y 55 to 64.
    EXPECT_TRUE (isBlue (image.getPixelAt (55, 56)));
    EXPECT_TRUE (isBlue (image.getPixelAt (72, 63)));
    EXPECT_FALSE (isBlue (image.getPixelAt (52, 60)));
    EXPECT_FALSE (isBlue (image.getPixelAt (64, 53)));

    // A chain's band is 14 px lower.
    image = snapshot (*tile<SingleEquipPanelComp> (2));
    // The band starts at y 54, so the 10 px high picture covers y 69 to 78. In the unshifted band
    // y 70 would lie below it.
    EXPECT_TRUE (isBlue (image.getPixelAt (64, 70)));
    EXPECT_FALSE (isBlue (image.getPixelAt (64, 66)));
}

TEST_F (TileTest, OnlyCatalogueModelsNameAThumbnail)
{
    // The studio names its own models; a file beside the thumbnails that a foreign model ID
    // would reach is never read.
    auto odd = device (18, "ad_ham2_1", "ad_ham2", "Lower Case");
    // The path leaves the thumbnail folder and comes back to it, so joined to the folder it would
    // reach the AD_HAM2.jpg written below.
    auto climbing = device (19, "x_1", "../Thumbs/AD_HAM2", "Climbing");
    // The device list comes with the connection, so the session has to be down before it can
    // connect with another list.
    session().disconnect();
    ASSERT_TRUE (waitForDisconnected());
    ASSERT_TRUE (connect ({ odd, climbing, device (stereoDevice, "AD_HAM2_1", "AD_HAM2", "Stereo Five") }));

    // Both pictures exist, so the invalid thumbnails below cannot be explained by a missing file.
    // Where the file system ignores case, both names are one file and the second picture is
    // appended to the first.
    writeThumbnail ("ad_ham2.jpg", 20, 10, juce::Colours::blue);
    writeThumbnail ("AD_HAM2.jpg", 20, 10, juce::Colours::blue);
    buildRack ({ { 18, 18 }, { 19, 19 }, { stereoDevice, stereoDevice } });

    EXPECT_FALSE (tile<SingleEquipPanelComp> (0)->getThumbnail().isValid());
    EXPECT_FALSE (tile<SingleEquipPanelComp> (1)->getThumbnail().isValid());
    // The counterpart: the same folder and file do give a picture for a catalogue model.
    EXPECT_TRUE (tile<SingleEquipPanelComp> (2)->getThumbnail().isValid());
}
