/*
 * Gives each test settings built over its own paths, and plugin holders that borrow those settings
 * but are handed ownership of a fake device manager. A holder receives a bare settings pointer, so
 * tests should drop it before TearDown destroys the file object.
 */
#pragma once

#include "standalone/AppSettingsFile.h"
#include "standalone/TessivoxPluginHolder.h"
#include "tests/standalone/FakeDeviceType.h"
#include "tests/support/gui/GuiFixture.h"

namespace tessivox::test
{
// Temporary folders, the look and feel, and an app.settings file of their own; holders are made
// with a fake device manager.
class StandaloneTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        settingsFile = std::make_unique<AppSettingsFile> (userSettingsPath(), commonSettingsPath());
    }

    void TearDown() override
    {
        // Goes before the base fixture is torn down, the reverse of SetUp.
        settingsFile = nullptr;
        GuiTest::TearDown();
    }

    static juce::Array<TessivoxPluginHolder::PluginInOuts> channels()
    {
        juce::Array<TessivoxPluginHolder::PluginInOuts> c;
        c.add ({ 2, 2 });
        c.add ({ 1, 1 });
        c.add ({ 1, 2 });
        return c;
    }

    std::unique_ptr<TessivoxPluginHolder> makeHolder (std::vector<FakeDeviceInfo> infos, bool separate = true)
    {
        return makeHolder (makeFakeManager (std::move (infos), separate));
    }

    std::unique_ptr<TessivoxPluginHolder> makeHolder (std::unique_ptr<FakeDeviceManager> manager)
    {
        // Taken before the move below, which leaves `manager` empty; a second call overwrites it.
        fakeManager = manager.get();
        return std::make_unique<TessivoxPluginHolder> (settingsFile.get(), juce::String(), channels(), std::move (manager));
    }

    juce::File userSettingsPath() const { return folders.home().getChildFile (".app/app.settings"); }
    juce::File commonSettingsPath() const { return folders.commonData().getChildFile (".app/app.settings"); }

    std::unique_ptr<AppSettingsFile> settingsFile;
    // Not owned: it dangles once the manager last passed to makeHolder is destroyed, and is null
    // until then.
    FakeDeviceManager* fakeManager = nullptr;
};
} // namespace tessivox::test
