/*
 * Examines the built plug-in from outside, as a loaded instance and as files on disk. The first
 * test runs once per format on an instance that loadBuiltPlugin has already prepared at 48 kHz.
 * The module tests instead look up exported symbols, scan the VST3 for its description and search
 * its raw bytes.
 */
#include <gtest/gtest.h>

#include "PluginHost.h"

#include <algorithm>
#include <dlfcn.h>

using tessivox::test::loadBuiltPlugin;

namespace
{
juce::String vst3Binary()
{
    // A VST3 is a directory bundle; loading symbols and reading bytes both need the shared object
    // inside it.
    return juce::File (TESSIVOX_VST3_PATH).getChildFile ("Contents/x86_64-linux/Tessivox.so").getFullPathName();
}

bool exportsSymbol (const juce::String& library, const char* symbol)
{
    // RTLD_NOW resolves undefined functions at load, so a library with unmet ones fails here and
    // counts as not exporting the symbol.
    void* handle = dlopen (library.toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

    if (handle == nullptr)
        return false;

    const bool found = dlsym (handle, symbol) != nullptr;
    dlclose (handle);
    return found;
}
} // namespace

class HostedPlugin : public ::testing::TestWithParam<const char*> {};

TEST_P (HostedPlugin, LoadsWithItsIdentityBusesAndLatency)
{
    auto plugin = loadBuiltPlugin (GetParam());
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (plugin->getName(), "Tessivox");

    const auto description = plugin->getPluginDescription();
    EXPECT_EQ (description.manufacturerName, "Quorvane");
    EXPECT_TRUE (description.version.startsWith ("8.1.12")) << description.version; // VST2 adds ".0"

    EXPECT_EQ (plugin->getTotalNumInputChannels(), 2);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);

    // The default buffer time is 1800 ms: 86400 samples at 48 kHz.
    EXPECT_EQ (plugin->getLatencySamples(), 86400);

    // A stereo block passes through without harm.
    juce::AudioBuffer<float> buffer (2, 512);
    // The buffer's constructor leaves its samples uninitialised, so the exact zero expected below
    // depends on this clear.
    buffer.clear();
    juce::MidiBuffer midi;
    plugin->processBlock (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, 512), 0.0f);

    plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedPlugin, ::testing::Values ("VST3", "VST"));

TEST (PluginModules, ExportTheirEntryPoints)
{
    EXPECT_TRUE (exportsSymbol (vst3Binary(), "GetPluginFactory"));
    EXPECT_TRUE (exportsSymbol (vst3Binary(), "ModuleEntry"));
    EXPECT_TRUE (exportsSymbol (vst3Binary(), "ModuleExit"));
    EXPECT_TRUE (exportsSymbol (TESSIVOX_VST2_PATH, "VSTPluginMain"));
}

TEST (PluginModules, Vst3ReportsItsCategoriesAndSdk)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, TESSIVOX_VST3_PATH);
    // Stops the test here unless there is exactly one description, since found[0] is read next.
    ASSERT_EQ (found.size(), 1);

    EXPECT_EQ (found[0]->category, "Fx|Distortion|Dynamics|EQ|Mastering|Mono|Reverb|Stereo");
    EXPECT_EQ (found[0]->manufacturerName, "Quorvane");
    EXPECT_FALSE (found[0]->isInstrument);

    // The factory's class information carries the SDK string the module was built to report.
    juce::MemoryBlock module;
    ASSERT_TRUE (juce::File (vst3Binary()).loadFileAsData (module));
    // The array's size counts the terminating zero, so the search matches ten bytes: a longer
    // string such as "VST 3.7.80" would not pass. std::search returns the end pointer when nothing
    // matches.
    const char sdk[] = "VST 3.7.8";
    const auto* begin = static_cast<const char*> (module.getData());
    EXPECT_NE (std::search (begin, begin + module.getSize(), sdk, sdk + sizeof (sdk)), begin + module.getSize());
}
