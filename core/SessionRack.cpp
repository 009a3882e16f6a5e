// The rack's slots as the server sees them, the slot and control messages, and the idle timers
// that user activity restarts.
//
// The rack is a tree of the message thread: the pages edit it there and so do the idle timers,
// whose removals are posted to it. Every other thread reads the rack's mirror.

#include "core/Session.h"

#include "Common/Envelope.h"
#include "core/AccountRules.h"
#include "core/LogLine.h"
#include "core/MainProcessor.h"

#include <cmath>

using namespace ClientAudio;

namespace
{
using tessivox::log;

constexpr int freeDeviceTimeoutMs = 900000;
constexpr int hardwareDelayPerSlotMs = 12;

const juce::Identifier rackType ("rack");

float gainFactor (double decibels)
{
    return std::pow (10.0f, (float) decibels / 20.0f);
}
} // namespace

juce::ValueTree Session::createSlot (int left, int right) const
{
    juce::ValueTree slot ("position");
    slot.setProperty ("left", left, nullptr);
    slot.setProperty ("right", right, nullptr);

    const auto device = getEquip (left);
    const bool oneChannelDevice = left == right && device != nullptr && device->channels == 1;
    slot.setProperty ("link", oneChannelDevice ? 1 : 2, nullptr);

    slot.setProperty ("mid_side", 1, nullptr);
    slot.setProperty ("gain_left", 0, nullptr);
    slot.setProperty ("gain_right", 0, nullptr);
    slot.setProperty ("gain_link", true, nullptr);
    slot.setProperty ("mix", 1, nullptr);
    slot.setProperty ("in", true, nullptr);
    slot.setProperty ("bypass", false, nullptr);
    slot.setProperty ("analog", false, nullptr);
    slot.setProperty ("initialized", false, nullptr);
    return slot;
}

void Session::onMessageThread (std::function<void (Session&)> function)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        function (*this);
        return;
    }

    juce::MessageManager::callAsync ([safeThis = juce::WeakReference<Session> (this), function = std::move (function)]
    {
        if (auto* session = safeThis.get())
            function (*session);
    });
}

void Session::setRackBypass (bool bypass)
{
    onMessageThread ([bypass] (Session& session)
    {
        auto rack = session.parameterState.state.getChildWithName (rackType);

        for (int i = 0; i < rack.getNumChildren() - 1; ++i)
        {
            rack.getChild (i).setProperty ("bypass", bypass, nullptr);
            session.sendAudioLink (i);
        }
    });
}

void Session::sendAudioLink (int index)
{
    if (linkState < granted)
        return;

    restartIdleTimers();

    // An index past the end reads as a slot whose properties are all void.
    const auto slot = rackMirror.getSlot (index);

    send (makeMessage<SET_AUDIO_LINK> ([&] (msg_set_audio_link& link)
    {
        link.set_link (index);
        link.set_mix (slot.in ? (float) slot.mix : 0.0f);
        link.set_gain_left (gainFactor (slot.gainLeft));
        link.set_gain_right (gainFactor (slot.gainRight));
        link.set_mid_side (slot.midSide == 2);
        link.set_analog (slot.analog);
        link.set_bypass (slot.bypass);
    }));
}

void Session::sendConfig()
{
    log ("sending config");

    if (linkState < granted)
        return;

    restartIdleTimers();

    const auto slots = rackMirror.getSlots();
    const int count = (int) slots.size();

    auto message = makeMessage<CONFIGURE> ([&] (msg_configure& configure)
    {
        // Every slot but the last, the empty one that ends the rack.
        for (int i = 0; i < count - 1; ++i)
        {
            auto& row = *configure.add_rows();
            row.set_left (slots[(size_t) i].left);
            row.set_right (slots[(size_t) i].right);
            row.set_analog (slots[(size_t) i].analog);
        }
    });

    // The hardware's own delay: 12 ms per slot, or 12 ms for a wired chain in the first slot.
    int hardwareDelayMs = 0;

    if (count > 0)
    {
        const auto first = getEquip (slots.front().left);
        hardwareDelayMs = first != nullptr && first->category == "chain" ? hardwareDelayPerSlotMs
                                                                         : hardwareDelayPerSlotMs * (count - 1);
    }

    if (auto current = getPing())
        current->setConnDelayMs (hardwareDelayMs);

    send (message);
}

void Session::sendSetControl (int equipId, int control, double value)
{
    if (linkState < granted)
        return;

    restartIdleTimers();

    send (makeMessage<SET_CONTROL> ([&] (msg_set_control& setControl)
    {
        setControl.set_equip_id (equipId);
        setControl.set_control_id (control);
        setControl.set_value ((float) value);
    }));
}

void Session::sendMidi (int equipId, const void* data, unsigned int numBytes)
{
    if (linkState < granted)
        return;

    log ("send midi, equipId: " + juce::String (equipId) + ", channel: 0");

    send (makeMessage<MIDI_CMD> ([&] (msg_midi_cmd& midi)
    {
        midi.set_equip_id (equipId);

        if (data != nullptr && numBytes > 0)
            midi.set_midi_data (data, numBytes);
    }));
}

//==============================================================================
void Session::setWallClock (WallClock clock)
{
    const juce::SpinLock::ScopedLockType sl (clockLock);
    wallClock = std::move (clock);
}

juce::int64 Session::getWallClockMs() const
{
    const juce::SpinLock::ScopedLockType sl (clockLock);
    return wallClock ? wallClock() : juce::Time::currentTimeMillis();
}

void Session::restartIdleTimers()
{
    if (cfsDir.getCFS().getOfflineProcessState() == offline_process_state::PROCESSING)
        return;

    const auto now = getWallClockMs();

    startTimer (freeDeviceTimer, freeDeviceTimeoutMs);
    freeDeviceDeadlineMs = now + freeDeviceTimeoutMs;

    if (settings.getValue ("enableIdleTimeout") != "yes")
        return;

    const auto timeoutMs = settings.getUserTimeoutSec() * 1000;
    startTimer (userIdleTimer, timeoutMs);
    idleDeadlineMs = now + timeoutMs;
}

void Session::removeFreeDevices()
{
    onMessageThread ([] (Session& session)
    {
        session.removeRackSlots ([] (const Equip& device) { return accountrules::isFree (device); });

        // Sending the configuration counts as activity: the timer stops only after it.
        session.stopTimer (freeDeviceTimer);
    });
}

void Session::handleIdleTimeout()
{
    onMessageThread ([] (Session& session)
    {
        // The setting may have been switched off since the timer started: then nothing leaves.
        if (session.settings.getValue ("enableIdleTimeout") == "yes")
        {
            session.removeRackSlots ([] (const Equip& device)
            {
                return device.getHourlyRate() > 0.0f && device.availability.load() != RESERVED;
            });
        }

        session.stopTimer (userIdleTimer);
    });
}

void Session::removeRackSlots (const std::function<bool (const Equip&)>& leaves)
{
    auto rack = parameterState.state.getChildWithName (rackType);
    const int before = rack.getNumChildren();

    // Only the left device decides: a dual-mono slot goes or stays with it.
    for (int i = before - 2; i >= 0; --i)
        if (auto device = getEquip ((int) rack.getChild (i).getProperty ("left")))
            if (leaves (*device))
                rack.removeChild (i, nullptr);

    if (rack.getNumChildren() == 1)
        rack.removeChild (0, nullptr);

    if (rack.getNumChildren() == before)
        return;

    sendActionMessage ("received config");
    sendConfig();
}

//==============================================================================
int Session::getFirstSlotChannelCount() const
{
    const auto slots = rackMirror.getSlots();
    const int inputs = processor.getTotalNumInputChannels();

    if (slots.size() < 2)
        return inputs;

    const auto left = slots.front().left, right = slots.front().right;
    int leftChannels = 0, rightChannels = 0;

    {
        const juce::ScopedLock sl (deviceMapLock);

        if (auto device = equips::find (equipMap, left))
            leftChannels = device->channels;

        if (auto device = equips::find (equipMap, right))
            rightChannels = device->channels;
    }

    const int sum = left == right ? leftChannels : leftChannels + rightChannels;
    return sum >= 3 ? sum : inputs;
}

LinkLevels Session::getAudioLinkLevels (int slot)
{
    if (slot < 0 || slot >= LinkLevelMap::numSlots)
        return {};

    const auto levels = markers.linkLevels.get (slot);

    // While offline processes wait or run the levels show, between the steps of a batch too.
    if (hostPlaying.load() || cfsDir.getQueueSizes().process > 0)
        return levels;

    return { 0.0f, 0.0f, false, false, levels.third };
}
