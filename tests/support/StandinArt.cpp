#include "tests/support/StandinArt.h"

#include "panels/framework/ImageRoots.h"

namespace tessivox::test
{
juce::File standinArtFolder()
{
    return juce::File (TESSIVOX_STANDIN_ART_DIR);
}

ScopedStandinArt::ScopedStandinArt()
{
    const auto root = standinArtFolder();
    ImageRoots::setForTests ({ root.getChildFile ("Equipment"), root.getChildFile ("Thumbs"),
                               root.getChildFile ("Backgrounds") });
}

ScopedStandinArt::~ScopedStandinArt()
{
    ImageRoots::clearForTests();
}
} // namespace tessivox::test
