#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <csignal>

// Every test runs on the message thread of a live JUCE message manager. A stand-in server that
// writes to a client which has already gone gets an error, not a signal that ends the test
// program (hosts ignore SIGPIPE as well).
int main (int argc, char** argv)
{
    std::signal (SIGPIPE, SIG_IGN);
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
