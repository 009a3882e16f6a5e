/*
 * Takes the art folder from a compile-time definition; the guard's destructor clears the override
 * instead of restoring an earlier one.
 */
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
    ImageRoots::setForTests (ImageRoots::standinBelow (standinArtFolder()));
}

ScopedStandinArt::~ScopedStandinArt()
{
    ImageRoots::clearForTests();
}
} // namespace tessivox::test
