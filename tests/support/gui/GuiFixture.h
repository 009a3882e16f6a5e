#pragma once

// The shared fixture of every GUI test: a real MainProcessor and Session in temporary folders,
// either offline or connected to the studio stand-in (which records every message the client
// sends), the stand-in art as image roots, and the project's look and feel installed as the
// default for the test's life.
//
//     class MyPanelTest : public tessivox::test::GuiTest {};
//
//     TEST_F (MyPanelTest, KnobSendsOnce)
//     {
//         ASSERT_TRUE (connect ({ device (5, "NEVE_33609N_1", "NEVE_33609N", "NEVE_33609N") }));
//         auto panel = createEquipComp (session(), equip (5));
//         ...
//         auto frames = waitForSent (ClientAudio::SET_CONTROL, 1);
//     }
//
// Everything runs on the message thread (the test's thread); pump() runs the message loop.

#include "core/MainProcessor.h"
#include "panels/framework/MyLookAndFeel.h"
#include "tests/session/RoadFixture.h"
#include "tests/support/StandinArt.h"
#include "tests/support/TestHelpers.h"
#include "tests/support/TestPlayHead.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tessivox::test
{
// The index a stand-in frame's marker row holds at (x, y) of a picture, or -1.
int frameMarkerAt (const juce::Image& image, int x, int y);

// A picture of the component as it draws itself, at scale 1 (no window needed).
juce::Image snapshot (juce::Component& component);

// A mouse event as the window delivers it, at a point of `component` (which must be on the
// screen), with these buttons held, at a time (now unless given).
void mouseEventThroughWindow (juce::Component& component, juce::Point<int> at, juce::ModifierKeys mods,
                              juce::int64 timeMs = juce::Time::currentTimeMillis());

// A click as the window delivers it: a move there, a press and a release of the left button, all
// at one time. A press held for 300 ms counts as a drag, which a busy machine must not make of a
// click by running late between the events.
void clickThroughWindow (juce::Component& component, juce::Point<int> at);

// The points a path starts its sub-paths at and draws its lines to, in order.
std::vector<juce::Point<float>> pointsOf (const juce::Path& path);

// Depth first: the first descendant of that kind, or null.
template <typename Kind>
Kind* findChild (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* found = dynamic_cast<Kind*> (child))
            return found;

        if (auto* found = findChild<Kind> (*child))
            return found;
    }

    return nullptr;
}

class GuiTest : public RoadTest
{
protected:
    GuiTest();
    ~GuiTest() override;

    void SetUp() override;
    void TearDown() override;

    // A processor without a link: panels build and draw, nothing is sent.
    void makeOfflineProcessor();

    // A processor whose session signs in at the web stand-in and is granted by the studio
    // stand-in with these devices; waits for "server connected", then forgets what was sent so far.
    bool connect (std::vector<ClientAudio::equip_info> devices, std::vector<ClientAudio::chain_info> chains = {});

    // The session's record of a device (granted link), or a free-standing record built here.
    EquipPtr equip (int equipId);
    static EquipPtr makeEquip (int equipId, const juce::String& instanceId, const juce::String& model,
                               int numMeters = 8, int channels = 2);

    // What the server reports.
    static void setMeters (const EquipPtr& record, const std::vector<double>& values);
    void setLinkLevels (int slot, const LinkLevels& levels);

    // Starts or stops the host's transport: one block is processed under a play head that says so.
    void setPlaying (bool playing);

    // Runs the message loop.
    static void pump (int milliseconds) { pumpMessages (milliseconds); }

    // Messages of a type the stand-in received since the last clearSent().
    std::vector<std::shared_ptr<const ClientAudio::msg_base>> sent (ClientAudio::msg_type type) const;
    void clearSent() { studio.clearFrames(); }

    // Waits until `count` messages of the type arrived; returns all of that type.
    std::vector<std::shared_ptr<const ClientAudio::msg_base>> waitForSent (ClientAudio::msg_type type, int count,
                                                                          int timeoutMs = 5000);

    // A parameter by ID in the processor's state.
    juce::RangedAudioParameter* parameter (const juce::String& parameterID) const;

    MainProcessor& proc() { return *processor; }

    ScopedStandinArt art;
    std::unique_ptr<MyLookAndFeel> lookAndFeel;

private:
    std::unique_ptr<TestPlayHead> playHead;
};
} // namespace tessivox::test
