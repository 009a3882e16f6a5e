#include "tests/standalone/JackServer.h"
#include "tests/standalone/StandaloneFixture.h"

#include <atomic>

using namespace tessivox::test;

namespace
{
// Counts the device's callbacks beside the holder's and keeps the longest block.
struct BlockCounter : juce::AudioIODeviceCallback
{
    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}

    void audioDeviceIOCallbackWithContext (const float* const*, int, float* const*, int, int numSamples,
                                           const juce::AudioIODeviceCallbackContext&) override
    {
        ++blocks;
        samples += numSamples;
        longest = juce::jmax (longest.load(), numSamples);
    }

    std::atomic<int> blocks { 0 }, longest { 0 };
    std::atomic<juce::int64> samples { 0 };
};
} // namespace

// The program's audio path on a real JACK server: 512-sample callbacks of the server's dummy
// driver reach the processor for ten seconds, prepared at the server's rate and period.
TEST_F (StandaloneTest, PlaysThroughARealJackServer)
{
    JackServer jack (48000, 512);
    ASSERT_TRUE (jack.isRunning()) << "jackd with the dummy driver did not start";

    settingsFile->setValue ("audioSetup", "<DEVICESETUP deviceType=\"JACK\" audioOutputDeviceName=\"system\" "
                                          "audioInputDeviceName=\"system\"/>");

    juce::Array<TessivoxPluginHolder::PluginInOuts> channels;
    channels.add ({ 2, 2 });
    TessivoxPluginHolder holder (settingsFile.get(), {}, channels);

    auto* device = holder.getDeviceManager().getCurrentAudioDevice();
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getTypeName(), "JACK");
    EXPECT_EQ (holder.getProcessor()->getSampleRate(), 48000.0);
    EXPECT_EQ (holder.getProcessor()->getBlockSize(), 512);

    // Ten seconds of a 512-sample period at 48 kHz are 937 callbacks. They are waited for, not
    // timed: on a busy machine the dummy driver's own clock runs late as well.
    constexpr int tenSecondsOfBlocks = 937;
    BlockCounter counter;
    holder.getDeviceManager().addAudioCallback (&counter);
    EXPECT_TRUE (pumpUntil ([&] { return counter.blocks.load() >= tenSecondsOfBlocks; }, 60000))
        << counter.blocks.load() << " callbacks";
    holder.getDeviceManager().removeAudioCallback (&counter);

    EXPECT_EQ (counter.longest.load(), 512);
    EXPECT_EQ (counter.samples.load(), (juce::int64) counter.blocks.load() * 512);
}
