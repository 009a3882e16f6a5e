// Pictures of the SOURCE and BOUNCE pages with the stand-in art, compared with the baselines in
// tests/offline/baselines within a tolerance. After an intended change of a page, write new
// baselines with: cmake --build build --target update-offline-baselines

#include "offline/RecorderComp.h"
#include "offline/SourceComp.h"
#include "tests/offline/OfflineFixture.h"

using namespace tessivox::test;

namespace
{
bool updatingBaselines()
{
    return juce::SystemStats::getEnvironmentVariable ("TESSIVOX_UPDATE_BASELINES", {}) == "1";
}

// The share of pixels whose colour differs by more than a small step in any channel.
double differingShare (const juce::Image& a, const juce::Image& b)
{
    // Pictures of different sizes count as wholly different, which also keeps the loop below from
    // reading outside b.
    if (a.getBounds() != b.getBounds())
        return 1.0;

    int differing = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            // One channel is enough and a pixel counts once: a red step of 24 passes, 25 counts.
            // Alpha is not compared.
            differing += (std::abs (p.getRed() - q.getRed()) > 24 || std::abs (p.getGreen() - q.getGreen()) > 24
                          || std::abs (p.getBlue() - q.getBlue()) > 24) ? 1 : 0;
        }

    return differing / (double) (a.getWidth() * a.getHeight());
}

// In update mode the picture replaces the baseline and nothing is compared. A failed ASSERT leaves
// only this function, so the calling test goes on to its next picture.
void compareWithBaseline (const juce::Image& picture, const juce::String& name)
{
    const auto file = juce::File (TESSIVOX_OFFLINE_BASELINES).getChildFile (name + ".png");

    if (updatingBaselines())
    {
        file.getParentDirectory().createDirectory();
        // A file output stream starts at the end of an existing file, so the old baseline has to
        // go first.
        file.deleteFile();
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, stream));
        return;
    }

    const auto baseline = juce::ImageFileFormat::loadFrom (file);
    ASSERT_TRUE (baseline.isValid()) << "no baseline " << file.getFullPathName();
    const auto share = differingShare (picture.convertedToFormat (juce::Image::ARGB),
                                       baseline.convertedToFormat (juce::Image::ARGB));

    // A picture of 1280 by 816 has 1044480 pixels, so up to 5222 may differ and 5223 fail.
    if (share > 0.005)
    {
        juce::FileOutputStream stream (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name + ".actual.png"));
        juce::PNGImageFormat().writeImageToStream (picture, stream);
    }

    EXPECT_LE (share, 0.005) << name << ": " << share * 100.0 << "% of the pixels differ";
}
} // namespace

// The pages are built on the test's session, so they are dropped in destroyPages, which the
// fixture's teardown calls before the base teardown.
class OfflinePictureTest : public OfflineTest
{
protected:
    void destroyPages() override
    {
        source.reset();
        bounce.reset();
    }

    std::unique_ptr<SourceComp> source;
    std::unique_ptr<RecorderComp> bounce;
};

TEST_F (OfflinePictureTest, TheSourceAndBouncePagesMatchTheirBaselines)
{
    FileStore::Settings wide;
    wide.peakColumns = 900;
    start (wide);
    settings().setValue ("recorderWavDir", "/music/bounces");

    const auto songKey = addServerFile ("Song", "1001", 48000);
    addServerFile ("Song_B1", "1002", 48000);
    dir().loadItemByKey (songKey, 0, true);
    ASSERT_TRUE (waitForIdleQueues());

    source = std::make_unique<SourceComp> (session(), plugin());
    source->setSize (1280, 816);
    source->getAudioSourceBox().setSelectedId (SourceComp::serverFiles, juce::sendNotificationSync);
    // Each poll runs the page's update by hand, then checks whether the waveform has arrived; a
    // timeout ends the test before a picture is taken.
    ASSERT_TRUE (pumpUntil ([&]
    {
        source->updateUpload();
        return ! source->getWaveform().isEmpty();
    }));
    // The loop stops as soon as the waveform is there; this further pass runs with it in place
    // before the playhead is checked.
    source->updateUpload();
    ASSERT_TRUE (source->getPlayhead().isVisible());
    pumpMessages (100);
    compareWithBaseline (snapshot (*source), "source-page");

    bounce = std::make_unique<RecorderComp> (session(), OfflineHost::make (false, true, false));
    bounce->setSize (1280, 816);
    // The bounce is chosen by the key of the recorder directory's first entry, so that entry must
    // exist before the page is polled for its waveform.
    dir().getRecorderDir().setProperty ("selected_bounce", dir().getRecorderDir().getChild (0)["key"], nullptr);
    ASSERT_TRUE (pumpUntil ([&]
    {
        bounce->update();
        return ! bounce->getWaveform().isEmpty();
    }));
    pumpMessages (100);
    compareWithBaseline (snapshot (*bounce), "bounce-page");
}
