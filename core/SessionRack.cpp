// The rack's slots as the server sees them, and the idle timers that user activity restarts.

#include "core/Session.h"

#include "Common/Envelope.h"

using namespace ClientAudio;

namespace
{
void log (const juce::String& text)
{
    juce::Logger::writeToLog (" " + text);
}

constexpr int freeDeviceTimeoutMs = 900000;
constexpr int hardwareDelayPerSlotMs = 12;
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

void Session::sendConfig()
{
    log ("sending config");

    if (linkState < granted)
        return;

    restartIdleTimers();

    const auto rack = parameterState.state.getChildWithName ("rack");
    const int count = rack.getNumChildren();

    auto message = makeMessage<CONFIGURE> ([&] (msg_configure& configure)
    {
        // Every slot but the last, the empty one that ends the rack.
        for (int i = 0; i < count - 1; ++i)
        {
            const auto slot = rack.getChild (i);
            auto& row = *configure.add_rows();
            row.set_left ((int) slot.getProperty ("left"));
            row.set_right ((int) slot.getProperty ("right"));
            row.set_analog ((bool) slot.getProperty ("analog"));
        }
    });

    // The hardware's own delay: 12 ms per slot, or 12 ms for a wired chain in the first slot.
    int hardwareDelayMs = 0;

    if (count > 0)
    {
        const auto first = getEquip ((int) rack.getChild (0).getProperty ("left"));
        hardwareDelayMs = first != nullptr && first->category == "chain" ? hardwareDelayPerSlotMs
                                                                         : hardwareDelayPerSlotMs * (count - 1);
    }

    if (auto current = getPing())
        current->setConnDelayMs (hardwareDelayMs);

    send (message);
}

void Session::restartIdleTimers()
{
    if (cfsDir.getCFS().getOfflineProcessState() == offline_process_state::PROCESSING)
        return;

    startTimer (freeDeviceTimer, freeDeviceTimeoutMs);

    if (settings.getValue ("enableIdleTimeout") != "yes")
        return;

    const auto timeoutMs = settings.getUserTimeoutSec() * 1000;
    startTimer (userIdleTimer, timeoutMs);
    idleDeadlineMs = juce::Time::currentTimeMillis() + timeoutMs;
}
