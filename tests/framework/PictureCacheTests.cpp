// Decoded pictures stay as long as an instance lives: the toolkit's image cache lets go of the
// pictures no one uses once its time-out passes (releaseUnusedImages is what its timer calls),
// which would have a reopened editor decode every picture again.

#include "tests/support/gui/GuiFixture.h"

#include "panels/framework/FilmstripWidgets.h"
#include "panels/framework/ImageRoots.h"
#include "panels/framework/PictureCache.h"
#include "panels/framework/ProjectImages.h"

#include <functional>

namespace tessivox::test
{
namespace
{
// Notes when a picture's pixels are freed, without holding them.
class FreedFlag : private juce::ImagePixelData::Listener
{
public:
    explicit FreedFlag (const juce::Image& image) : pixels (image.getPixelData())
    {
        if (pixels != nullptr)
            pixels->listeners.add (this);
    }

    ~FreedFlag() override
    {
        if (pixels != nullptr && ! freed)
            pixels->listeners.remove (this);
    }

    bool isFreed() const noexcept { return freed; }
    const juce::ImagePixelData* getPixels() const noexcept { return pixels; }

private:
    void imageDataChanged (juce::ImagePixelData*) override {}
    void imageDataBeingDeleted (juce::ImagePixelData*) override { freed = true; }

    juce::ImagePixelData* pixels;
    bool freed = false;
};

struct Loader
{
    const char* what;
    std::function<juce::Image()> load;
};

const Loader loaders[] = {
    { "an installed filmstrip", [] { return images::loadEquipmentImage ("TEST/knob_23f.png"); } },
    { "an embedded button face", [] { return projectImages::buttonFaceNormal(); } },
};
} // namespace

class PictureCacheTest : public GuiTest
{
};

TEST_F (PictureCacheTest, PicturesOutliveTheImageCacheTimeOutUntilTheLastInstanceGoes)
{
    makeOfflineProcessor();
    std::vector<std::unique_ptr<FreedFlag>> flags;

    // Loaded and dropped, as by a panel that was shown and closed.
    for (const auto& loader : loaders)
    {
        flags.push_back (std::make_unique<FreedFlag> (loader.load()));
        ASSERT_NE (flags.back()->getPixels(), nullptr) << loader.what;
    }

    juce::ImageCache::releaseUnusedImages();

    for (size_t i = 0; i < flags.size(); ++i)
    {
        EXPECT_FALSE (flags[i]->isFreed()) << loaders[i].what;
        EXPECT_EQ (loaders[i].load().getPixelData(), flags[i]->getPixels()) << loaders[i].what << " was decoded again";
    }

    // Another instance keeps them when the first goes; the last one to go lets them go.
    {
        const pictures::Holder another;
        processor.reset();
        juce::ImageCache::releaseUnusedImages();

        for (size_t i = 0; i < flags.size(); ++i)
            EXPECT_FALSE (flags[i]->isFreed()) << loaders[i].what;
    }

    EXPECT_EQ (pictures::numHeld(), 0);
    juce::ImageCache::releaseUnusedImages();

    for (size_t i = 0; i < flags.size(); ++i)
        EXPECT_TRUE (flags[i]->isFreed()) << loaders[i].what;
}

TEST_F (PictureCacheTest, WidgetsShowingOneStripShareItsFrames)
{
    makeOfflineProcessor();
    const auto id = session().getDeviceParams ("NEVE_33609N_1")[0]->paramID;
    SliderContinuous first (proc().getParameterState(), id, "TEST/knob_23f.png", 23);
    SliderContinuous second (proc().getParameterState(), id, "TEST/knob_23f.png", 23);

    for (int frame : { 0, 11, 22 })
    {
        ASSERT_TRUE (first.getFilmstrip().frame (frame).isValid());
        EXPECT_EQ (first.getFilmstrip().frame (frame).getPixelData(), second.getFilmstrip().frame (frame).getPixelData()) << frame;
    }
}
} // namespace tessivox::test
