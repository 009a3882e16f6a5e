// Opens the plug-in's editor the way a host does, in both formats: put on the screen in a window
// of the host's, measured, and closed again, several times over.

#include "PluginHost.h"

#include <gtest/gtest.h>

class HostedEditor : public ::testing::TestWithParam<const char*> {};

TEST_P (HostedEditor, OpensAtItsSizeAndClosesAgain)
{
    auto plugin = tessivox::test::loadBuiltPlugin (GetParam());
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());

    for (int round = 0; round < 3; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);

        juce::DocumentWindow window ("Host", juce::Colours::black, 0, true);
        window.setContentNonOwned (editor.get(), true);
        window.setVisible (true);
        tessivox::test::pumpMessages (300);

        // The editor is not resizable; the host's window fits its fixed size.
        EXPECT_EQ (editor->getWidth(), 1330) << GetParam();
        EXPECT_EQ (editor->getHeight(), 900) << GetParam();
        EXPECT_FALSE (editor->isResizable());

        window.clearContentComponent();
        editor.reset();
        tessivox::test::pumpMessages (50);
        EXPECT_EQ (plugin->getActiveEditor(), nullptr);
    }

    plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedEditor, ::testing::Values ("VST3", "VST"));
