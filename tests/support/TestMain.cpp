#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Every test runs on the message thread of a live JUCE message manager.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
