/*
 * Batches one device's parameter changes for the session, and sets or writes its whole state. A
 * change marks its list position in pending and starts a timer; when that fires, the current
 * values are read and sent. The lock guards pending, since changes can come from other threads.
 * Applying a state bypasses this path: listening pauses while the parameters are set, and one
 * message carries the values.
 */
#include "panels/framework/ControlMgr.h"

#include "Common/Envelope.h"
#include "core/Session.h"

#include <cmath>

using namespace ClientAudio;

// Stops listening for the life of an apply; whatever happens in between (a send that throws
// included), the listeners are back and nothing is left pending afterwards.
class ControlMgr::ListeningPause
{
public:
    explicit ListeningPause (ControlMgr& m) : owner (m)
    {
        owner.dropPending();
        owner.removeListeners();
    }

    ~ListeningPause()
    {
        // Dropped before listening resumes, so a change noted after that is kept for the next
        // send.
        owner.dropPending();
        owner.addListeners();
    }

private:
    ControlMgr& owner;
    JUCE_DECLARE_NON_COPYABLE (ListeningPause)
};

// The parameter lookup goes through the member equip because e has already been moved from, so
// equip must stay declared before params.
ControlMgr::ControlMgr (Session& s, EquipPtr e)
    : session (s),
      equip (std::move (e)),
      params (&session.getDeviceParams (equip != nullptr ? equip->getShortName() : juce::String()))
{
    addListeners();
}

ControlMgr::~ControlMgr()
{
    // Listeners first, so no host thread can start the timer again once it is stopped.
    removeListeners();
    dropPending();
}

void ControlMgr::addListeners()
{
    auto& state = session.getParameterState();

    for (auto* parameter : *params)
        if (parameter != nullptr)
            state.addParameterListener (parameter->paramID, this);
}

void ControlMgr::removeListeners()
{
    auto& state = session.getParameterState();

    for (auto* parameter : *params)
        if (parameter != nullptr)
            state.removeParameterListener (parameter->paramID, this);
}

// Both steps share one lock, so parameterChanged cannot slip in between and start a timer for a
// change that is then cleared.
void ControlMgr::dropPending()
{
    const juce::ScopedLock hold (lock);
    stopTimer (sendTimerId);
    pending.clear();
}

int ControlMgr::getNumPending() const
{
    const juce::ScopedLock hold (lock);
    return (int) pending.size();
}

// For an unskewed range of -20 to 20 in steps of 0.5, 0.76 converts to 10.4 and snaps to 10.5,
// while 1.3 is first held to 1 and gives 20.
float ControlMgr::toDeviceValue (const juce::RangedAudioParameter& parameter, float normalised) noexcept
{
    const auto& range = parameter.getNormalisableRange();
    return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised)));
}

// Only the position is noted; the value is read at send time. Changes at 0, 40 and 80 ms go out
// once, at about 100 ms, with the latest value.
void ControlMgr::parameterChanged (const juce::String& parameterID, float)
{
    for (size_t p = 0; p < params->size(); ++p)
    {
        auto* parameter = (*params)[p];

        if (parameter != nullptr && parameter->paramID == parameterID)
        {
            const juce::ScopedLock hold (lock);
            pending.insert ((int) p);

            // A running timer is left alone: restarting it would hold back the send for as long as
            // a control keeps moving.
            if (! isTimerRunning (sendTimerId))
                startTimer (sendTimerId, sendDelayMs);

            return;
        }
    }
}

void ControlMgr::timerCallback (int timerId)
{
    if (timerId != sendTimerId)
        return;

    // JUCE timers repeat, so this makes it fire once; the next change starts it again.
    stopTimer (sendTimerId);

    const juce::ScopedLock hold (lock);

    for (auto p : pending)
        if (auto* parameter = (*params)[(size_t) p])
            session.sendSetControl (equip->equipId, p, toDeviceValue (*parameter, parameter->getValue()));

    pending.clear();
}

// Text after the digits is ignored: "12abc" gives 12, and "-3" gives -3, which applyState then
// rejects.
std::optional<juce::int64> ControlMgr::parseControlId (const juce::String& text) noexcept
{
    auto s = text.getCharPointer();

    while (s.isWhitespace())
        ++s;

    bool negative = false;

    if (*s == '-' || *s == '+')
        negative = (s.getAndAdvance() == '-');

    if (! s.isDigit())
        return std::nullopt;

    juce::int64 value = 0;
    constexpr auto limit = std::numeric_limits<juce::int64>::max() / 10;

    while (s.isDigit())
    {
        const auto digit = (juce::int64) (s.getAndAdvance() - '0');
        value = value > limit ? std::numeric_limits<juce::int64>::max() : value * 10 + digit;
    }

    return negative ? -value : value;
}

void ControlMgr::applyState (const juce::XmlElement* state)
{
    auto message = makeMessage<CONTROLS> ([&] (msg_controls& controls) { controls.set_equip_id (equip->equipId); });
    auto& controls = *message->mutable_controls();
    // Lives until the function returns, so the values set by add are not queued again as single
    // controls.
    const ListeningPause pause (*this);
    const auto count = (juce::int64) params->size();

    auto add = [&] (int id, float normalised)
    {
        auto* parameter = (*params)[(size_t) id];
        parameter->setValueNotifyingHost (normalised);

        auto& entry = *controls.add_controls();
        entry.set_control_id (id);
        entry.set_value (toDeviceValue (*parameter, normalised));
    };

    if (state == nullptr)
    {
        for (int i = 0; i < (int) count; ++i)
            if ((*params)[(size_t) i] != nullptr)
                add (i, (*params)[(size_t) i]->getValue());
    }
    else
    {
        for (auto* child : state->getChildIterator())
        {
            const auto idText = child->getStringAttribute ("id", "0");
            const auto id = parseControlId (idText);
            const auto value = (float) child->getDoubleAttribute ("value", 0.0);

            // The bounds are tested on the 64-bit number before the list is indexed, so a huge id
            // cannot wrap into a valid one in the cast to int.
            if (! id.has_value() || *id < 0 || *id >= count || (*params)[(size_t) *id] == nullptr
                || ! std::isfinite (value))
            {
                juce::Logger::writeToLog (" controls, entry skipped, equip: " + equip->getShortName() + ", id: "
                                          + idText.substring (0, 20) + ", value: "
                                          + child->getStringAttribute ("value").substring (0, 20));
                continue;
            }

            add ((int) *id, value);
        }
    }

    session.send (std::move (message));
}

void ControlMgr::saveState (juce::XmlElement& parent) const
{
    // Writes the normalised value, which applyState takes back, not the device value. Null entries
    // are left out but keep their number: with entry 1 null, the ids run 0, 2, 3.
    for (size_t i = 0; i < params->size(); ++i)
    {
        auto* parameter = (*params)[i];

        if (parameter == nullptr)
            continue;

        auto* entry = parent.createNewChildElement ("PARAM");
        entry->setAttribute ("id", (int) i);
        entry->setAttribute ("name", parameter->getName (100));
        entry->setAttribute ("value", (double) parameter->getValue());
    }
}
