// What a strict plug-in validator does to a plug-in, done by this host to both built formats: the
// editor opened and closed many times, every parameter automated from another thread while the
// editor is open and audio runs on a third, state saved and restored into a fresh instance, the
// processor prepared again at other rates and block sizes, blocks shorter than prepared, and
// bypassed processing. Nothing may crash, hang or put a non-finite sample out.

#include "PluginHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using tessivox::test::loadBuiltPlugin;
using tessivox::test::pumpMessages;

// Runs blocks of noise through the plug-in on its own thread until stopped; counts blocks and
// non-finite output samples.
class AudioThread
{
public:
    AudioThread (juce::AudioPluginInstance& pluginIn, int blockSizeIn) : plugin (pluginIn), blockSize (blockSizeIn)
    {
        thread = std::thread ([this] { run(); });
    }

    ~AudioThread() { stop(); }

    void stop()
    {
        running = false;

        if (thread.joinable())
            thread.join();
    }

    int blocks() const { return numBlocks.load(); }
    int nonFinite() const { return numNonFinite.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (1);

        while (running)
        {
            // Full blocks and shorter ones, as hosts send at loop points and at the end of a range.
            const auto length = (numBlocks % 7 == 3) ? 1 + random.nextInt (blockSize) : blockSize;
            buffer.setSize (2, length, false, false, true);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < length; ++i)
                    buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);

            plugin.processBlock (buffer, midi);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < length; ++i)
                    if (! std::isfinite (buffer.getSample (c, i)))
                        ++numNonFinite;

            ++numBlocks;
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    }

    juce::AudioPluginInstance& plugin;
    const int blockSize;
    std::atomic<bool> running { true };
    std::atomic<int> numBlocks { 0 }, numNonFinite { 0 };
    std::thread thread;
};

// Moves every parameter to random values, inside gestures, from its own thread.
class AutomationThread
{
public:
    explicit AutomationThread (juce::AudioPluginInstance& plugin)
    {
        thread = std::thread ([this, &plugin]
        {
            juce::Random random (2);
            auto& parameters = plugin.getParameters();

            while (running)
            {
                for (auto* parameter : parameters)
                {
                    parameter->beginChangeGesture();
                    parameter->setValueNotifyingHost (random.nextFloat());
                    parameter->endChangeGesture();
                    ++changes;

                    if (! running)
                        break;
                }
            }
        });
    }

    ~AutomationThread()
    {
        running = false;
        thread.join();
    }

    int count() const { return changes.load(); }

private:
    std::atomic<bool> running { true };
    std::atomic<int> changes { 0 };
    std::thread thread;
};

void openEditorFor (juce::AudioPluginInstance& plugin, int milliseconds)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    juce::DocumentWindow window ("Host", juce::Colours::black, 0, true);
    window.setContentNonOwned (editor.get(), true);
    window.setVisible (true);
    pumpMessages (milliseconds);

    window.clearContentComponent();
    editor.reset();
}
} // namespace

class Validator : public ::testing::TestWithParam<const char*> {};

TEST_P (Validator, EditorsAutomationAudioAndStateTogether)
{
    auto plugin = loadBuiltPlugin (GetParam(), 44100.0, 256);
    ASSERT_NE (plugin, nullptr);

    // Editors opened and closed again and again, some only for a moment.
    for (int round = 0; round < 10; ++round)
        openEditorFor (*plugin, round % 3 == 0 ? 150 : 0);

    // Every parameter automated from one thread and audio running on another while the editor is open.
    {
        AudioThread audio (*plugin, 256);
        {
            AutomationThread automation (*plugin);
            openEditorFor (*plugin, 2500);
            EXPECT_GT (automation.count(), plugin->getParameters().size());
        }

        // A VST3 host hands parameter changes to the processor with the next blocks.
        pumpMessages (200);
        audio.stop();
        EXPECT_GT (audio.blocks(), 10);
        EXPECT_EQ (audio.nonFinite(), 0);
    }

    // State saved and restored into a fresh instance, and that one's state into another: every
    // parameter comes back. (A VST3 host keeps the raw values it set, the plug-in the snapped ones,
    // so the comparison is between two restored instances.)
    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto fresh = loadBuiltPlugin (GetParam());
    ASSERT_NE (fresh, nullptr);
    fresh->setStateInformation (state.getData(), (int) state.getSize());
    pumpMessages (100);

    juce::MemoryBlock again;
    fresh->getStateInformation (again);
    auto second = loadBuiltPlugin (GetParam());
    ASSERT_NE (second, nullptr);
    second->setStateInformation (again.getData(), (int) again.getSize());
    pumpMessages (100);

    const auto& first = fresh->getParameters();
    const auto& restored = second->getParameters();
    ASSERT_EQ (first.size(), restored.size());
    ASSERT_EQ (first.size(), plugin->getParameters().size());
    int differing = 0, changedFromDefault = 0;

    for (int i = 0; i < first.size(); ++i)
    {
        differing += std::abs (first[i]->getValue() - restored[i]->getValue()) > 1.0e-4f ? 1 : 0;
        changedFromDefault += std::abs (first[i]->getValue() - first[i]->getDefaultValue()) > 1.0e-4f ? 1 : 0;
    }

    EXPECT_EQ (differing, 0) << GetParam();
    EXPECT_GT (changedFromDefault, first.size() / 2) << GetParam(); // the automated values arrived
    second = nullptr;

    // A state restored while audio runs and the editor is open.
    {
        AudioThread audio (*fresh, 512);
        std::unique_ptr<juce::AudioProcessorEditor> editor (fresh->createEditorIfNeeded());
        juce::DocumentWindow window ("Host", juce::Colours::black, 0, true);
        window.setContentNonOwned (editor.get(), true);
        window.setVisible (true);

        for (int i = 0; i < 5; ++i)
        {
            fresh->setStateInformation (state.getData(), (int) state.getSize());
            pumpMessages (50);
        }

        window.clearContentComponent();
        editor.reset();
        audio.stop();
        EXPECT_EQ (audio.nonFinite(), 0);
    }

    // Prepared again at other rates and sizes; bypassed blocks keep the reported latency's path.
    for (const auto& [rate, block] : { std::pair { 96000.0, 1024 }, std::pair { 22050.0, 64 }, std::pair { 48000.0, 4096 } })
    {
        fresh->releaseResources();
        fresh->prepareToPlay (rate, block);
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;

        for (int i = 0; i < 8; ++i)
        {
            buffer.clear();
            buffer.setSample (0, 0, 1.0f);
            fresh->processBlock (buffer, midi);
            fresh->processBlockBypassed (buffer, midi);
            EXPECT_TRUE (std::isfinite (buffer.getMagnitude (0, block))) << rate << "/" << block;
        }
    }

    fresh->releaseResources();
    plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Formats, Validator, ::testing::Values ("VST3", "VST"));
