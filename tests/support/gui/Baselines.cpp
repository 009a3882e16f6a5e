/*
 * Compares pictures pixel by pixel and turns the share that differs into a test result, or
 * rewrites the stored picture in update mode. Both sides are converted to ARGB first, so the four
 * channels are compared alike whatever format the file was loaded in.
 */
#include "tests/support/gui/Baselines.h"

#include <gtest/gtest.h>

namespace tessivox::test
{
namespace
{
bool updatingBaselines()
{
    return juce::SystemStats::getEnvironmentVariable ("TESSIVOX_UPDATE_BASELINES", {}) == "1";
}

bool writePng (const juce::Image& picture, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    // JUCE's file stream appends to an existing file, so the old picture has to go first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (picture, out);
}
} // namespace

double differingShare (const juce::Image& a, const juce::Image& b)
{
    // An empty picture counts as fully different, which also avoids dividing by zero below.
    if (a.getBounds() != b.getBounds() || a.getWidth() * a.getHeight() == 0)
        return 1.0;

    const juce::Image::BitmapData left (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData right (b, juce::Image::BitmapData::readOnly);
    int differing = 0;

    for (int y = 0; y < a.getHeight(); ++y)
    {
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = left.getPixelColour (x, y), q = right.getPixelColour (x, y);

            // A channel may be off by 24: 100 against 124 passes, 100 against 125 counts. A pixel
            // counts once however many channels differ.
            if (std::abs (p.getRed() - q.getRed()) > 24 || std::abs (p.getGreen() - q.getGreen()) > 24
                || std::abs (p.getBlue() - q.getBlue()) > 24 || std::abs (p.getAlpha() - q.getAlpha()) > 24)
                ++differing;
        }
    }

    return differing / (double) (a.getWidth() * a.getHeight());
}

void compareWithBaseline (const juce::Image& picture, const juce::File& folder, const juce::String& name, double tolerance)
{
    const auto file = folder.getChildFile (name + ".png");
    const auto argb = picture.convertedToFormat (juce::Image::ARGB);

    if (updatingBaselines())
    {
        ASSERT_TRUE (writePng (argb, file)) << file.getFullPathName();
        return;
    }

    const auto baseline = juce::ImageFileFormat::loadFrom (file);
    ASSERT_TRUE (baseline.isValid()) << "no baseline " << file.getFullPathName();
    const auto share = differingShare (argb, baseline.convertedToFormat (juce::Image::ARGB));

    // With the default tolerance, a 200 by 100 picture may have 100 differing pixels.
    if (share > tolerance)
        writePng (argb, juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name + ".actual.png"));

    EXPECT_LE (share, tolerance) << name << ": " << share * 100.0 << "% of the pixels differ";
}
} // namespace tessivox::test
