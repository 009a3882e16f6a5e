/*
 * Puts the offline pages' tests on top of the file store fixture and gives them helpers for
 * alerts, host blocks and studio messages. The alert helpers act on whichever component is modal
 * at that moment, so a test waits for the alert before it reads or presses it. Sent messages are
 * read back from the frames the studio has recorded.
 */
#include "tests/offline/OfflineFixture.h"

#include <cmath>

namespace tessivox::test
{
OfflineTest::OfflineTest() = default;
OfflineTest::~OfflineTest() = default;

void OfflineTest::SetUp()
{
    FileStoreTest::SetUp();
    lookAndFeel = std::make_unique<MyLookAndFeel>();
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
}

void OfflineTest::TearDown()
{
    // Cancelled alerts deliver their callbacks through the message loop, so it is pumped while the
    // pages those callbacks may use still exist.
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    pumpMessages (20);
    destroyPages();
    pumpMessages (20);

    if (processor != nullptr)
        processor->setPlayHead (nullptr);

    FileStoreTest::TearDown();
    playHead.reset();
    // The default is cleared before its object goes, so that nothing looks up a destroyed look and
    // feel.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    lookAndFeel.reset();
}

juce::AlertWindow* OfflineTest::currentAlert()
{
    return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
}

bool OfflineTest::waitForAlert (int timeoutMs)
{
    return pumpUntil ([] { return currentAlert() != nullptr; }, timeoutMs);
}

juce::String OfflineTest::alertText()
{
    auto* alert = currentAlert();
    if (alert == nullptr)
        return {};

    // The window describes itself as its title, ". " and its message.
    return alert->getName() + "|" + alert->getDescription().fromFirstOccurrenceOf (alert->getName() + ". ", false, false);
}

bool OfflineTest::press (const juce::String& buttonText)
{
    auto* alert = currentAlert();

    if (alert == nullptr)
        return false;

    for (auto* child : alert->getChildren())
    {
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == buttonText)
        {
            // The click is only posted, so messages are pumped to run it; the alert may be gone
            // afterwards, and the loop must not go on.
            button->triggerClick();
            pumpMessages (50);
            return true;
        }
    }

    return false;
}

void OfflineTest::hostBlock (bool playing)
{
    if (playHead == nullptr)
    {
        playHead = std::make_unique<TestPlayHead>();
        processor->setPlayHead (playHead.get());
    }

    playHead->playing = playing;
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);

    // The position moves after the block, so two playing blocks from position p see p and p + 512;
    // a stopped one leaves it.
    if (playing)
        playHead->position += 512;
}

std::vector<std::shared_ptr<const ClientAudio::msg_base>> OfflineTest::sent (ClientAudio::msg_type type) const
{
    std::vector<std::shared_ptr<const ClientAudio::msg_base>> messages;

    for (const auto& frame : studio.getFrames (type))
        messages.push_back (frame.message);

    return messages;
}

std::vector<std::shared_ptr<const ClientAudio::msg_base>> OfflineTest::waitForSentType (ClientAudio::msg_type type,
                                                                                     int count, int timeoutMs)
{
    // A timeout is not reported here: the result then holds fewer than count messages, which the
    // caller has to check.
    pumpUntil ([&] { return (int) studio.getFrames (type).size() >= count; }, timeoutMs);
    return sent (type);
}

juce::String OfflineTest::addServerFile (const std::string& name, const std::string& parent, int samples, int channels,
                                         int rate)
{
    FileStore::StoredFile file;
    file.name = name;
    file.parentKey = parent;
    file.channels = channels;
    file.sampleRate = rate;
    file.audio.assign ((size_t) channels, std::vector<float> ((size_t) samples));

    // A swelling tone on the 24-bit grid, so that its peaks have a shape.
    for (size_t c = 0; c < file.audio.size(); ++c)
        for (size_t i = 0; i < file.audio[c].size(); ++i)
        {
            const auto value = std::sin ((double) i * 0.05) * (0.2 + 0.7 * std::abs (std::sin ((double) i * 0.0002 + (double) c)));
            // Samples land on multiples of 1/8388608: 0.5 scales to 4194303.5, rounds to 4194304
            // and comes back as 0.5.
            file.audio[c][i] = (float) std::round (value * 8388607.0) / 8388608.0f;
        }
    const auto key = store->addFile (file);
    EXPECT_TRUE (sendDirectoryHolding ({ key }));
    return juce::String (key);
}
} // namespace tessivox::test
