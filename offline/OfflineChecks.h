#pragma once

// The checks before a bounce or a batch goes to the server, and the questions the offline pages
// ask. Both read the live rack (the "rack" child of the processor's state) and the devices'
// reservations and costs through the session. [message thread]

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class Session;

namespace offlinechecks
{
// Seconds the checks look ahead at most.
inline constexpr int horizonSeconds = 86400;

// Reservations ending sooner than this cover the job's time (the device is paid for till then).
inline constexpr int coveredBelowSeconds = 14400;

// True when another account's reservation of a rack device starts before a job of this many
// seconds would end.
bool hasReservationConflict (Session& session, double seconds);

// True when a job of this many seconds may cost more than the account's credits.
bool mayExceedCredits (Session& session, double seconds);

// The length in seconds of a local WAV (".wav") or AIFF (".aif") file, from its extension as
// written (case-sensitive); 0 for anything else or what no reader takes.
double audioFileSeconds (const juce::File& file);
} // namespace offlinechecks

namespace offlinedialogs
{
// Asks a question titled "Alert" with the warning icon and the buttons "Yes" and "Cancel" (and
// "No" between them when asked), placed over the owner's window. `onYes` runs on the message
// thread only when "Yes" was pressed and the owner still exists.
void askYes (juce::Component& owner, const juce::String& message, bool withNo, std::function<void()> onYes);

// Shows a message with one "OK" button and the warning icon, placed over the owner's window.
void tell (juce::Component& owner, const juce::String& title, const juce::String& message);
} // namespace offlinedialogs
