/*
 * Judges from the live rack whether a job of a given length runs into a reservation or may cost
 * more than the account holds, measures local audio files, and shows the message boxes. Both
 * checks walk the rack through forEachRackDevice, gather one figure over its devices and compare
 * it only at the end. They read the session without changing it.
 */
#include "offline/OfflineChecks.h"

#include "core/Session.h"
#include "filestore/LocalAudioFile.h"

namespace offlinechecks
{
namespace
{
// Every device of the rack, by slot: the left one and the right one (a slot may name one device
// on both sides).
template <typename Visit>
void forEachRackDevice (Session& session, Visit&& visit)
{
    // A missing side is looked up as 0, and either pointer may reach the visitor as null, so
    // visitors test before use.
    const auto rack = session.getParameterState().state.getChildWithName ("rack");

    for (const auto& slot : rack)
    {
        const auto left = session.getEquip ((int) slot.getProperty ("left", 0));
        const auto right = session.getEquip ((int) slot.getProperty ("right", 0));
        visit (left, right);
    }
}
} // namespace

bool hasReservationConflict (Session& session, double seconds)
{
    const auto now = session.getWallClockMs();
    const auto email = session.getSettings().getValue ("email");
    // Starts at the horizon, so a job longer than 86400 seconds counts as a conflict even with no
    // reservations. Each later start by another account can only lower it: one 600 seconds away
    // lets a job of 600 pass but not one of 601.
    juce::int64 limit = horizonSeconds;

    const auto visit = [&] (const EquipPtr& device)
    {
        if (device == nullptr)
            return;

        for (const auto& reservation : device->getReservations())
            if (reservation.start > now && reservation.email != email)
                limit = juce::jmin (limit, (reservation.start - now) / 1000);
    };

    forEachRackDevice (session, [&] (const EquipPtr& left, const EquipPtr& right)
    {
        visit (left);
        visit (right);
    });

    return seconds > (double) limit;
}

bool mayExceedCredits (Session& session, double seconds)
{
    const auto now = session.getWallClockMs();
    float total = 0.0f;

    const auto visit = [&] (const EquipPtr& device)
    {
        // Becomes the time to the soonest end among reservations not yet over. Without one it
        // stays at the horizon, which the test below turns into 0.
        juce::int64 covered = horizonSeconds;

        for (const auto& reservation : device->getReservations())
            if (reservation.end > now)
                covered = juce::jmin (covered, (reservation.end - now) / 1000);

        if (covered >= coveredBelowSeconds)
            covered = 0;

        const int allowance = device->freeSeconds.load();
        // For a job of 5000 seconds with 3600 covered and an allowance of 600, 800 seconds are
        // charged; at a rate of 0.5 that adds 400 to the total. The floor of 0 keeps one device's
        // surplus from offsetting another's cost.
        const auto chargeable = juce::jmax (0, (int) (seconds - (double) covered - (double) allowance));
        const double rate = device->availability.load() == ClientAudio::NO_COST ? 0.0 : device->allowanceOrder.load();

        if (device->minutesPerCredit.load() == 0.0f && allowance == 0 && rate > 0.0)
            return;

        total += (float) (chargeable * rate);
    };

    forEachRackDevice (session, [&] (const EquipPtr& left, const EquipPtr& right)
    {
        if (left != nullptr)
            visit (left);

        // A device on both sides of a slot is charged once. The reservation check needs no such
        // test, as taking the same minimum twice changes nothing.
        if (right != nullptr && right != left)
            visit (right);
    });

    return total > session.getCredits();
}

double audioFileSeconds (const juce::File& file)
{
    const auto extension = file.getFileExtension();

    if (extension != ".wav" && extension != ".aif")
        return 0.0;

    const auto reader = filestore::openAudioFile (file).reader;

    // Written as a negated comparison so that a NaN rate is refused along with zero and negative
    // ones, before the division.
    if (reader == nullptr || ! (reader->sampleRate > 0.0))
        return 0.0;

    return (double) reader->lengthInSamples / reader->sampleRate;
}
} // namespace offlinechecks

namespace offlinedialogs
{
void askYes (juce::Component& owner, const juce::String& message, bool withNo, std::function<void()> onYes)
{
    auto options = juce::MessageBoxOptions()
                       .withIconType (juce::MessageBoxIconType::WarningIcon)
                       .withTitle ("Alert")
                       .withMessage (message)
                       .withButton ("Yes");

    if (withNo)
        options = options.withButton ("No");

    options = options.withButton ("Cancel").withAssociatedComponent (owner.getTopLevelComponent());

    // The call returns at once and the answer comes later, when the owner may be gone; the safe
    // pointer is then null and onYes is dropped.
    juce::AlertWindow::showAsync (options, [safeOwner = juce::Component::SafePointer<juce::Component> (&owner),
                                            onYes = std::move (onYes)] (int result)
    {
        // The first button answers 1 whatever the number of buttons.
        if (safeOwner != nullptr && result == 1 && onYes)
            onYes();
    });
}

void tell (juce::Component& owner, const juce::String& title, const juce::String& message)
{
    // The cast picks the callback overload, since a bare nullptr would also fit the one taking a
    // std::function. Nobody is told when the box closes.
    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (juce::MessageBoxIconType::WarningIcon)
                                      .withTitle (title)
                                      .withMessage (message)
                                      .withButton ("OK")
                                      .withAssociatedComponent (owner.getTopLevelComponent()),
                                  static_cast<juce::ModalComponentManager::Callback*> (nullptr));
}
} // namespace offlinedialogs
