/*
 * Checks how a plug-in processor saves and restores its state, which bus layouts it takes, and
 * when its audio path silences a block. The state tests pass binary XML blobs through
 * getStateInformation and setStateInformation, then inspect the live value tree or the XML of a
 * new save. They pin down two kinds of refusal: a blob that is not XML rooted at Tessivox changes
 * nothing, while one with that root empties the racks even if its version is missing or too old.
 * No processor is shared between tests, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "core/MainProcessor.h"
#include "tests/support/TestHelpers.h"

using tessivox::test::LogCapture;

namespace
{
juce::MemoryBlock saveState (MainProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// Gives null when the block lacks the header that copyXmlToBinary writes.
std::unique_ptr<juce::XmlElement> stateXml (const juce::MemoryBlock& block)
{
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

// The marker reaches the processor's tree only if this state replaces the old one, which is how a
// test tells acceptance from refusal. The rack is left without slots.
juce::MemoryBlock stateWithVersion (int version, const juce::String& marker)
{
    juce::ValueTree state ("Tessivox");
    juce::ValueTree settings ("settings");
    settings.setProperty ("version", version, nullptr);
    settings.setProperty ("marker", marker, nullptr);
    state.appendChild (settings, nullptr);
    state.appendChild (juce::ValueTree ("rack"), nullptr);

    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*state.createXml(), block);
    return block;
}

void addRackSlot (MainProcessor& processor)
{
    // A ValueTree is a handle to shared data, so appending to the returned child changes the
    // processor's live state and not a copy.
    processor.getParameterState().state.getChildWithName ("rack").appendChild (juce::ValueTree ("position"), nullptr);
}

int rackSize (MainProcessor& processor)
{
    // Looks at the first rack only. A state with no rack would also give 0, because an invalid
    // tree has no children.
    return processor.getParameterState().state.getChildWithName ("rack").getNumChildren();
}
} // namespace

TEST (ProcessorState, SavesVersionConnectionAndTimestamp)
{
    MainProcessor processor;

    // The clock is read on both sides of the save, so the stamp can be checked against a range
    // without a fixed time.
    const auto before = juce::Time::currentTimeMillis();
    auto first = stateXml (saveState (processor));
    const auto after = juce::Time::currentTimeMillis();
    ASSERT_NE (first, nullptr);

    EXPECT_TRUE (first->hasTagName ("Tessivox"));
    auto* settings = first->getChildByName ("settings");
    ASSERT_NE (settings, nullptr);
    EXPECT_EQ (settings->getIntAttribute ("version"), 524556);
    // The fallback is true, so a missing attribute fails here just as a wrong one does.
    EXPECT_FALSE (settings->getBoolAttribute ("connected", true));

    // Milliseconds since 1970 do not fit in 32 bits, so the stamp is read as text and converted to
    // a 64-bit number.
    const auto stamp = settings->getStringAttribute ("timestamp").getLargeIntValue();
    EXPECT_GE (stamp, before);
    EXPECT_LE (stamp, after);
    EXPECT_NE (first->getChildByName ("rack"), nullptr);

    // Two saves in a row differ only in their time stamps.
    juce::Thread::sleep (3);
    auto second = stateXml (saveState (processor));
    first->getChildByName ("settings")->removeAttribute ("timestamp");
    second->getChildByName ("settings")->removeAttribute ("timestamp");
    // The false argument makes attribute order count, so the two saves must also write their
    // attributes in the same order.
    EXPECT_TRUE (first->isEquivalentTo (second.get(), false));
}

TEST (ProcessorState, RestoreAcceptsOnlyStatesFromVersion0x60008)
{
    struct Case { int version; bool replaced; };

    // The cases sit on either side of the limit: 0x60007 is refused, 0x60008 is the first
    // accepted, and 524556 (0x8010C) is the version the processor itself saves.
    for (auto c : { Case { 0x60007, false }, Case { 0x60008, true }, Case { 524556, true } })
    {
        MainProcessor processor;
        addRackSlot (processor);

        const auto blob = stateWithVersion (c.version, "restored");
        processor.setStateInformation (blob.getData(), (int) blob.getSize());

        const auto settings = processor.getParameterState().state.getChildWithName ("settings");
        // A missing property reads as an empty string, so after a refusal the comparison is false
        // and matches `replaced`.
        EXPECT_EQ (settings.getProperty ("marker").toString() == "restored", c.replaced) << c.version;
        EXPECT_EQ (rackSize (processor), 0) << "the rack is emptied in both cases, version " << c.version;
    }
}

TEST (ProcessorState, RestoreWithoutSettingsVersionIsIgnoredButEmptiesTheRack)
{
    MainProcessor processor;
    addRackSlot (processor);

    juce::ValueTree state ("Tessivox");
    state.appendChild (juce::ValueTree ("settings"), nullptr);
    // The marker sits on the root, leaving settings with no properties at all, so the absent
    // version is the reason for the refusal.
    state.setProperty ("marker", "restored", nullptr);
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (*state.createXml(), blob);

    processor.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_FALSE (processor.getParameterState().state.hasProperty ("marker"));
    EXPECT_EQ (rackSize (processor), 0);
}

TEST (ProcessorState, RestoreEmptiesEveryRackOfTheState)
{
    MainProcessor processor;

    juce::ValueTree state ("Tessivox");
    juce::ValueTree settings ("settings");
    settings.setProperty ("version", 524556, nullptr);
    state.appendChild (settings, nullptr);

    // One slot in each rack shows whether the restore empties them all or stops after the first.
    for (int i = 0; i < 3; ++i)
    {
        juce::ValueTree rack ("rack");
        rack.appendChild (juce::ValueTree ("position"), nullptr);
        state.appendChild (rack, nullptr);
    }

    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (*state.createXml(), blob);
    processor.setStateInformation (blob.getData(), (int) blob.getSize());

    // Goes through a saved state because rackSize sees only the first rack. The racks must survive
    // the restore, three of them, without their slots.
    const auto saved = stateXml (saveState (processor));
    ASSERT_NE (saved, nullptr);
    int racks = 0;

    for (auto* rack : saved->getChildWithTagNameIterator ("rack"))
    {
        ++racks;
        EXPECT_EQ (rack->getNumChildElements(), 0) << "rack " << racks;
    }

    EXPECT_EQ (racks, 3);
}

TEST (ProcessorState, GarbageOrAnotherTagChangesNothing)
{
    MainProcessor processor;
    addRackSlot (processor);

    const char garbage[] = "not a state at all";
    processor.setStateInformation (garbage, (int) sizeof (garbage));
    EXPECT_EQ (rackSize (processor), 1);

    // This blob is well-formed and carries an accepted version, so only its root tag can cause the
    // refusal. Unlike a refused version, it must leave the slot in place.
    juce::XmlElement other ("SomethingElse");
    other.createNewChildElement ("settings")->setAttribute ("version", 524556);
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (other, blob);
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (rackSize (processor), 1);
}

TEST (ProcessorLayouts, AcceptsExactlyFourLayouts)
{
    MainProcessor processor;
    using Set = juce::AudioChannelSet;

    struct Case { Set in, out; bool accepted; };
    const Case cases[] = {
        { Set::disabled(), Set::disabled(), true },
        { Set::mono(), Set::mono(), true },
        { Set::mono(), Set::stereo(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::stereo(), Set::mono(), false },
        { Set::mono(), Set::disabled(), false },
        { Set::stereo(), Set::disabled(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::createLCR(), Set::createLCR(), false },
        { Set::stereo(), Set::quadraphonic(), false },
    };

    for (const auto& c : cases)
    {
        // A layout describes one input bus and one output bus; a disabled set still takes its
        // place in the list, so the bus counts match the processor's.
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (ProcessorAudio, AnExceptionGivesOneSilentBlockAndOneLogLine)
{
    LogCapture log;
    juce::AudioBuffer<float> buffer (2, 64);
    // A new AudioBuffer holds uninitialised samples, so it is zeroed before the one non-zero
    // sample is set.
    buffer.applyGain (0.0f);
    buffer.setSample (0, 10, 0.5f);

    MainProcessor::runGuarded (buffer, [] { throw std::runtime_error ("boom"); });

    EXPECT_EQ (buffer.getMagnitude (0, 64), 0.0f);
    // Compares the whole list, so a second log line would fail the test too.
    EXPECT_EQ (log.getLines(), juce::StringArray (" exception, audio thread"));

    // The next block goes through normally.
    buffer.setSample (1, 3, 0.25f);
    MainProcessor::runGuarded (buffer, [] {});
    EXPECT_EQ (buffer.getSample (1, 3), 0.25f);
}

TEST (ProcessorAudio, NoOutputsClearsTheBlock)
{
    MainProcessor processor;
    juce::AudioProcessor::BusesLayout none;
    none.inputBuses.add (juce::AudioChannelSet::disabled());
    none.outputBuses.add (juce::AudioChannelSet::disabled());
    // The layout has to be in place before prepareToPlay, which prepares the processor for the
    // buses then active.
    ASSERT_TRUE (processor.setBusesLayout (none));
    processor.prepareToPlay (48000.0, 64);

    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    // Gives the block something to lose: without this sample the silence check would pass even if
    // processBlock did nothing.
    buffer.setSample (0, 0, 1.0f);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, 64), 0.0f);
}
