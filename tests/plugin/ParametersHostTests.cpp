// Loads the built VST3 plug-in the way a host does and checks the parameter list it exposes.
// This executable is a host: it links JUCE's hosting classes, not the plug-in's own library, and
// reads the expected names from the same device tables the plug-in was built from.

#include "PluginHost.h"
#include "parameters/DeviceTables.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <set>

TEST (Vst3Host, SeesEveryDeviceParameterByNameInOrder)
{
    auto plugin = tessivox::test::loadBuiltPlugin ("VST3");
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), "Tessivox");

    juce::StringArray expected;
    for (const auto& table : tessivox::parameters::allDeviceTables())
        for (const auto& row : table)
            expected.add (juce::String (row.namePrefix) + ": " + row.controlName);
    ASSERT_EQ (expected.size(), 1721);

    const auto& hosted = plugin->getParameters();

    // The plug-in client appends its own bypass parameter for hosts after the device parameters.
    ASSERT_GE (hosted.size(), 1721);
    for (int i = 0; i < 1721; ++i)
        EXPECT_EQ (hosted[i]->getName (1024), expected[i]) << "parameter " << i;

    for (int i = 1721; i < hosted.size(); ++i)
        EXPECT_TRUE (hosted[i]->getName (1024).containsIgnoreCase ("bypass")) << hosted[i]->getName (1024);

    // Hosts automate by the numeric parameter ID the plug-in derives from each ID string: two
    // parameters sharing one would be automated together.
    std::set<juce::String> hostIds;
    for (auto* p : hosted)
        if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            hostIds.insert (withId->getParameterID());
    EXPECT_EQ ((int) hostIds.size(), hosted.size());
}
