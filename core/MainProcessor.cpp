/*
 * Connects the host's plugin calls to a Session. Format changes are set on the session and
 * followed by a full reset, while audio blocks, bypassed or not, meet in processAudio and run
 * there behind the exception guard. State travels as the parameter tree's XML in binary form: the
 * "settings" child is stamped on saving, and its version decides on loading whether the tree is
 * replaced. The "rack" child is emptied at construction and again after loading, so slots found in
 * saved data do not stay in the tree.
 */
#include "core/MainProcessor.h"

#include "core/SafeXml.h"
#include "editor/MainEditor.h"

namespace
{
const juce::Identifier stateType ("Tessivox");
const juce::Identifier settingsType ("settings");
const juce::Identifier rackType ("rack");
const juce::Identifier versionProperty ("version");
const juce::Identifier connectedProperty ("connected");
const juce::Identifier timestampProperty ("timestamp");

void log (const char* text)
{
    juce::Logger::writeToLog (juce::String (" ") + text);
}
} // namespace

// Static, because its result goes to the base class constructor, when no member of this object
// exists yet.
juce::AudioProcessor::BusesProperties MainProcessor::makeBuses()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

// The header declares parameters ahead of session, so the tree is built before the session is
// given it and is destroyed after the session. Swapping the two declarations would break both.
MainProcessor::MainProcessor()
    : juce::AudioProcessor (makeBuses()),
      parameters (*this, nullptr),
      session (*this, parameters)
{
    // Every parameter exists by now: only then may the tree get its state.
    parameters.state = juce::ValueTree (stateType);
    parameters.state.getOrCreateChildWithName (settingsType, nullptr);
    // Also creates the "rack" child, so it has to follow the assignment of the new tree above.
    emptyRack();
}

MainProcessor::~MainProcessor() = default;

const juce::String MainProcessor::getName() const { return "Tessivox"; }

void MainProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    log ("MainProcessor::prepareToPlay");
    // Rate, block size and channel counts go in before the reset, so that the reset already works
    // with the new format.
    session.setRateAndBlock (sampleRate, samplesPerBlock);
    session.setNumChannels (getTotalNumInputChannels(), getTotalNumOutputChannels());
    session.reset (true);
}

void MainProcessor::releaseResources() {}

void MainProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    bool bypass = false;

    // Without a bypass parameter the pointer is null and the block counts as not bypassed.
    // Otherwise any value but exactly 0 means bypass.
    if (auto* bypassParameter = getBypassParameter())
        bypass = bypassParameter->getValue() != 0.0f;

    processAudio (buffer, bypass);
}

void MainProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processAudio (buffer, true);
}

void MainProcessor::processAudio (juce::AudioBuffer<float>& buffer, bool bypass)
{
    runGuarded (buffer, [&]
    {
        // The layout with input and output both disabled is accepted by isBusesLayoutSupported and
        // leads here: the session is not called for it.
        if (getTotalNumOutputChannels() <= 0)
        {
            buffer.clear();
            return;
        }

        session.processBlock (buffer, bypass);
    });
}

double MainProcessor::getTailLengthSeconds() const { return 0.0; }
bool MainProcessor::acceptsMidi() const { return false; }
bool MainProcessor::producesMidi() const { return false; }
bool MainProcessor::supportsMPE() const { return false; }
bool MainProcessor::isMidiEffect() const { return false; }

void MainProcessor::reset()
{
    log ("MainProcessor::reset");

    // Cubase calls reset at moments where a full session reset would interrupt the stream;
    // prepareToPlay and numChannelsChanged still reset it there.
    if (juce::PluginHostType().isCubase())
        return;

    session.reset (true);
}

juce::AudioProcessorEditor* MainProcessor::createEditor() { return new MainEditor (*this, session); }
bool MainProcessor::hasEditor() const { return true; }

int MainProcessor::getNumPrograms() { return 1; }
int MainProcessor::getCurrentProgram() { return 0; }
void MainProcessor::setCurrentProgram (int) {}
const juce::String MainProcessor::getProgramName (int) { return {}; }
void MainProcessor::changeProgramName (int, const juce::String&) {}

void MainProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    log ("getStateInformation");

    if (parameters.state.isValid())
    {
        // This is a handle on the live node, not a copy, so the stamps set through it are in the
        // tree before copyState runs below and end up in the saved data. The null undo manager
        // keeps them out of any undo history.
        auto settings = parameters.state.getOrCreateChildWithName (settingsType, nullptr);
        settings.setProperty (versionProperty, stateVersion, nullptr);
        settings.setProperty (connectedProperty, session.isConnected(), nullptr);
        settings.setProperty (timestampProperty, juce::Time::currentTimeMillis(), nullptr);
    }

    // copyState writes the parameter values into the tree and copies it under the tree's lock.
    if (auto xml = parameters.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void MainProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    log ("setStateInformation");

    auto xml = readXmlFromBinarySafely (data, sizeInBytes);

    // Unreadable data or a foreign root tag ends the restore here, with parameters and rack both
    // untouched.
    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType().toString()))
        return;

    auto newState = juce::ValueTree::fromXml (*xml);
    auto settings = newState.getChildWithName (settingsType);

    // The saved number comes back from XML as text and is converted to int before the comparison.
    // The current 524556 passes the minimum of 393224 (0x60008), and 393223 would not. A missing
    // "settings" child or version also leaves the parameters as they are.
    if (settings.isValid() && settings.hasProperty (versionProperty)
        && static_cast<int> (settings.getProperty (versionProperty)) >= oldestAcceptedVersion)
    {
        parameters.replaceState (newState); // takes the tree's lock
    }

    // Runs after a refused version too. After an accepted one the tree is a new one, which may
    // lack a "rack" or bring slots along.
    emptyRack();
}

void MainProcessor::emptyRack()
{
    // Called for its side effect: the child is created when missing, so a "rack" exists from here
    // on even if the loop finds nothing to remove.
    parameters.state.getOrCreateChildWithName (rackType, nullptr);

    // A restored state may carry more than one "rack": none of them keeps its slots.
    for (auto child : parameters.state)
        if (child.hasType (rackType))
            child.removeAllChildren (nullptr);
}

void MainProcessor::numChannelsChanged()
{
    log ("MainProcessor::numChannelsChanged");
    session.setNumChannels (getTotalNumInputChannels(), getTotalNumOutputChannels());
    session.reset (true);
}

// Mono may widen to stereo, but stereo in with mono out is refused, and so is a layout with just
// one side disabled.
bool MainProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();

    const auto disabled = juce::AudioChannelSet::disabled();
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    return (in == disabled && out == disabled)
        || (in == mono && out == mono)
        || (in == mono && out == stereo)
        || (in == stereo && out == stereo);
}

// The entry point through which JUCE's plugin wrappers obtain the processor; the caller owns the
// returned object.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new MainProcessor();
}
