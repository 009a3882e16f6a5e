// What the rack sends: CONFIGURE, SET_AUDIO_LINK, SET_CONTROL and MIDI_CMD as the studio
// stand-in receives them, the hardware's delay allowance, and the rack's read-only helpers.

#include "tests/rack/RackFixture.h"

#include <cmath>

using namespace tessivox::test;
using namespace ClientAudio;

// These checks compare whole serialized messages, so a renumbered field, or a default value that
// starts being written, fails here even when the parsed fields would still look right.
TEST_F (RackTest, TheQuotedBytes)
{
    // One slot {3, 4, analog} and the terminator.
    buildRack ({ { 3, 4 } });
    // The flag is set on the tree after the slot is built, and sendConfig reads it at the time of
    // the call. Ids 3 and 4 are not among the granted devices, yet the row still goes out with
    // them. The terminator adds no row of its own.
    rack().getChild (0).setProperty ("analog", true, nullptr);
    session().sendConfig();
    EXPECT_EQ (hexOf (*next (CONFIGURE)), "08 04 32 08 0A 06 08 03 10 04 28 01");

    buildRack ({});
    session().sendConfig();
    // The count runs from the clearFrames at the end of SetUp, so the second configuration has to
    // be asked for as number 2. An empty rack still sends a message, with no rows in it.
    EXPECT_EQ (hexOf (*next (CONFIGURE, 2)), "08 04 32 00");

    // A slot as createSlot makes it: link 0 and mix, gains 1.0; every flag false stays off the wire.
    buildRack ({ { stereoDevice, stereoDevice } });
    session().sendAudioLink (0);
    EXPECT_EQ (hexOf (*next (SET_AUDIO_LINK)), "08 11 9A 01 0F 15 00 00 80 3F 25 00 00 80 3F 2D 00 00 80 3F");

    const unsigned char sysex[] = { 0xF0, 0x00, 0xF7 };
    // The length travels with the pointer because the data holds a zero byte, which must not be
    // taken for the end.
    session().sendMidi (5, sysex, sizeof (sysex));
    EXPECT_EQ (hexOf (*next (MIDI_CMD)), "08 16 C2 01 07 08 05 22 03 F0 00 F7");
    EXPECT_TRUE (log->contains (" send midi, equipId: 5, channel: 0"));

    // Five bytes, zeros included, go unchanged.
    const unsigned char block[] = { 0x00, 0x01, 0x00, 0x00, 0x7F };
    session().sendMidi (spareDevice, block, sizeof (block));
    // The expected string is built with an explicit length: the block starts with 0x00, so
    // building it from the pointer alone would give an empty string.
    EXPECT_EQ (next (MIDI_CMD, 2)->midi_cmd().midi_data(), std::string ((const char*) block, sizeof (block)));
}

TEST_F (RackTest, SlotSettingsBecomeTheLinksFields)
{
    struct Case
    {
        const char* what;
        // A ValueTree is a handle to shared data, so a change made through this reference lands in
        // the rack itself and needs no writing back.
        std::function<void (juce::ValueTree&)> change;
        float mix, gainLeft, gainRight;
        bool midSide, analog, bypass;
    };

    // Slots hold gains in dB while the link carries linear factors, 10^(dB / 20): -6 becomes
    // 10^-0.3, about 0.501, and 6 becomes 10^0.3, about 1.995. The right gain is given as an int
    // on purpose of coverage: it has to convert like the double beside it.
    const Case cases[] = {
        { "as created", [] (juce::ValueTree&) {}, 1.0f, 1.0f, 1.0f, false, false, false },
        { "out: mix 0 whatever its mix", [] (juce::ValueTree& s) { s.setProperty ("in", false, nullptr); s.setProperty ("mix", 0.7, nullptr); },
          0.0f, 1.0f, 1.0f, false, false, false },
        { "mix and gains in dB", [] (juce::ValueTree& s) { s.setProperty ("mix", 0.25, nullptr); s.setProperty ("gain_left", -6.0, nullptr); s.setProperty ("gain_right", 6, nullptr); },
          0.25f, std::pow (10.0f, -0.3f), std::pow (10.0f, 0.3f), false, false, false },
        { "mid/side 2, analog and bypass", [] (juce::ValueTree& s) { s.setProperty ("mid_side", 2, nullptr); s.setProperty ("analog", true, nullptr); s.setProperty ("bypass", true, nullptr); },
          1.0f, 1.0f, 1.0f, true, true, true },
        { "no bypass property", [] (juce::ValueTree& s) { s.removeProperty ("bypass", nullptr); }, 1.0f, 1.0f, 1.0f, false, false, false },
    };

    // Frames are not cleared between cases, so this running count picks out the message that
    // belongs to the current one.
    int sent = 0;

    for (const auto& c : cases)
    {
        // The rack is rebuilt for each case so that no property carries over. The slot under test
        // is the second one: slot 0 keeps its created settings, so a link read from the wrong slot
        // would show up in the cases that change a value.
        buildRack ({ { monoDevice, monoDevice }, { stereoDevice, stereoDevice } });
        auto slot = rack().getChild (1);
        c.change (slot);
        session().sendAudioLink (1);

        const auto& link = next (SET_AUDIO_LINK, ++sent)->set_audio_link();
        EXPECT_EQ (link.link(), 1) << c.what;
        EXPECT_FLOAT_EQ (link.mix(), c.mix) << c.what;
        EXPECT_FLOAT_EQ (link.gain_left(), c.gainLeft) << c.what;
        EXPECT_FLOAT_EQ (link.gain_right(), c.gainRight) << c.what;
        EXPECT_EQ (link.mid_side(), c.midSide) << c.what;
        EXPECT_EQ (link.analog(), c.analog) << c.what;
        EXPECT_EQ (link.bypass(), c.bypass) << c.what;
        EXPECT_EQ (link.value_3(), 0.0f) << c.what;
    }

    // "in" off leaves field 2 off the wire.
    buildRack ({ { monoDevice, monoDevice } });
    rack().getChild (0).setProperty ("in", false, nullptr);
    session().sendAudioLink (0);
    // With "in" off the mix is 0, and a zero float is not written. Its tag byte and four value
    // bytes disappear, so the inner length falls from 0F (15) to 0A (10) compared with a slot as
    // created.
    EXPECT_EQ (hexOf (*next (SET_AUDIO_LINK, ++sent)), "08 11 9A 01 0A 25 00 00 80 3F 2D 00 00 80 3F");

    // An index past the end reads as a slot with nothing set.
    session().sendAudioLink (7);
    // A missing "in" counts as out, which gives mix 0, and a missing gain counts as 0 dB, which
    // gives 10^0 = 1. The index itself is sent as passed, without being clamped to the rack.
    const auto& past = next (SET_AUDIO_LINK, ++sent)->set_audio_link();
    EXPECT_EQ (past.link(), 7);
    EXPECT_EQ (past.mix(), 0.0f);
    EXPECT_EQ (past.gain_left(), 1.0f);
}

TEST_F (RackTest, BypassingTheRackSetsAndSendsEverySlotButTheTerminator)
{
    // The second slot has 200 on one side only. It is still an ordinary slot and must be bypassed;
    // the terminator is the child with 200 on both sides.
    buildRack ({ { stereoDevice, stereoDevice }, { monoDevice, 200 } });
    session().setRackBypass (true);

    EXPECT_TRUE ((bool) rack().getChild (0).getProperty ("bypass"));
    EXPECT_TRUE ((bool) rack().getChild (1).getProperty ("bypass"));
    EXPECT_FALSE ((bool) rack().getChild (2).getProperty ("bypass"));

    next (SET_AUDIO_LINK, 2);
    const auto links = studio.getFrames (SET_AUDIO_LINK);
    ASSERT_EQ (links.size(), 2u);

    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ (links[(size_t) i].message->set_audio_link().link(), i);
        EXPECT_TRUE (links[(size_t) i].message->set_audio_link().bypass());
    }
}

TEST_F (RackTest, TheHardwareDelayReachesThePing)
{
    // The expected delay is 12 ms a row, so three rows give 36 and two give 24. With a chain
    // device in the first slot, three rows give 12 instead. The terminator is not counted.
    struct Case { std::vector<std::pair<int, int>> slots; int rows, delayMs; };
    const Case cases[] = {
        { { { stereoDevice, stereoDevice }, { monoDevice, 200 }, { otherStereo, spareDevice } }, 3, 36 },
        { { { stereoDevice, stereoDevice }, { monoDevice, 200 } }, 2, 24 },
        { { { chainDevice, chainDevice }, { monoDevice, 200 }, { otherStereo, otherStereo } }, 3, 12 },
        { { { 300, 300 }, { monoDevice, 200 } }, 2, 24 },   // an unknown first device is no chain
        { {}, 0, 0 },
    };

    auto ping = session().getPing();
    ASSERT_NE (ping, nullptr);
    int sent = 0;

    for (const auto& c : cases)
    {
        buildRack (c.slots);
        session().sendConfig();
        // This is read straight after the call, without waiting for the studio: sendConfig has to
        // update the ping before it returns, and on the same ping object each time.
        EXPECT_EQ (ping->getConnDelayMs(), c.delayMs) << c.rows;

        const auto& configure = next (CONFIGURE, ++sent)->configure();
        ASSERT_EQ (configure.rows_size(), c.rows);

        for (int i = 0; i < c.rows; ++i)
        {
            // Rows keep the rack's order and their ids as they are, including 200 as a partner and
            // 300, which the device map does not hold.
            EXPECT_EQ (configure.rows (i).left(), c.slots[(size_t) i].first);
            EXPECT_EQ (configure.rows (i).right(), c.slots[(size_t) i].second);
        }
    }
}

TEST_F (RackTest, ControlsAndActivity)
{
    session().sendSetControl (7, 3, 0.25);
    const auto& control = next (SET_CONTROL)->set_control();
    EXPECT_EQ (control.equip_id(), 7);
    EXPECT_EQ (control.control_id(), 3);
    EXPECT_FLOAT_EQ (control.value(), 0.25f);

    // Controls, links and configurations count as activity; device bytes do not.
    const std::pair<const char*, std::function<void()>> activities[] = {
        { "control", [&] { session().sendSetControl (5, 1, 1.0); } },
        { "link", [&] { session().sendAudioLink (0); } },
        { "configuration", [&] { session().sendConfig(); } },
    };

    for (const auto& [what, action] : activities)
    {
        // The timer may still be running from an earlier send, so it is stopped first; only then
        // does finding it running show that this action started it.
        session().stopTimer (Session::freeDeviceTimer);
        action();
        EXPECT_TRUE (session().isTimerRunning (Session::freeDeviceTimer)) << what;
        EXPECT_EQ (session().getTimerInterval (Session::freeDeviceTimer), 900000) << what;
    }

    // The last activity above left the timer running, so without this stop the check after
    // sendMidi would fail whatever sendMidi does.
    session().stopTimer (Session::freeDeviceTimer);
    const unsigned char byte = 0xF8;
    session().sendMidi (5, &byte, 1);
    EXPECT_FALSE (session().isTimerRunning (Session::freeDeviceTimer));
}

TEST_F (RackTest, TheSessionThreadReadsTheRackThroughItsMirror)
{
    buildRack ({ { stereoDevice, stereoDevice }, { monoDevice, 200 } });

    // The grant sends the configuration from the "Session" thread.
    session().post ([this] { session().sendConfig(); });
    // The posted call runs on another thread, and next waits up to five seconds for its message.
    // The mirror is there because a ValueTree is not made for reading on one thread while another
    // changes it.
    EXPECT_EQ (next (CONFIGURE)->configure().rows_size(), 2);

    // A restored state replaces the tree: the mirror follows the new one.
    juce::MemoryBlock saved;
    processor->getStateInformation (saved);
    processor->setStateInformation (saved.getData(), (int) saved.getSize());
    // The rack had two slots and a terminator when it was saved, but the mirror is empty after the
    // restore.
    EXPECT_EQ (session().getRackMirror().getNumChildren(), 0);

    buildRack ({ { otherStereo, otherStereo } });
    // The count is the new slot plus its terminator. A mirror still listening to the replaced tree
    // would have stayed at 0.
    EXPECT_EQ (session().getRackMirror().getNumChildren(), 2);
    EXPECT_EQ (session().getRackMirror().getSlot (0).left, otherStereo);
}

TEST_F (RackTest, FirstSlotChannelsAndSlotLevels)
{
    // The channels of the first slot's two devices are added, with a device on both sides counted
    // once: 1 + 2 gives 3, and 2 + 2 gives 4. A sum below 3 yields 2, so a one-channel device
    // beside an unknown one (1 + 0) also reads as 2.
    struct Case { std::vector<std::pair<int, int>> slots; int channels; };
    const Case cases[] = {
        { {}, 2 },                                          // no rack: the processor's inputs
        { { { stereoDevice, stereoDevice } }, 2 },          // 2 is below 3
        { { { stereoDevice, otherStereo } }, 4 },           // a dual-mono pair of stereo devices
        { { { monoDevice, stereoDevice } }, 3 },
        { { { monoDevice, 300 } }, 2 },                     // an unknown device has no channels
    };

    for (const auto& c : cases)
    {
        buildRack (c.slots);
        EXPECT_EQ (session().getFirstSlotChannelCount(), c.channels) << c.slots.size();
    }

    // Slot levels: outside 0..9 all zero; while the host is stopped only the third flag shows.
    for (int slot : { 9, 10, -1 })
        session().storeLinkLevels (slot, { 0.5f, 0.25f, true, true, true });

    // Slot 9 is the last valid index, so its values were stored; the levels and clip flags read as
    // zero here only because the host is stopped.
    const auto stopped = session().getAudioLinkLevels (9);
    EXPECT_EQ (stopped.left, 0.0f);
    EXPECT_EQ (stopped.right, 0.0f);
    EXPECT_FALSE (stopped.leftClip);
    EXPECT_FALSE (stopped.rightClip);
    EXPECT_TRUE (stopped.third);

    // Slots 10 and -1 were written above, so both storing and reading must tolerate an index out
    // of range; 1000 was never written.
    for (int slot : { 10, -1, 1000 })
    {
        const auto none = session().getAudioLinkLevels (slot);
        EXPECT_EQ (none.left + none.right, 0.0f);
        EXPECT_FALSE (none.leftClip || none.rightClip || none.third);
    }
}

TEST_F (RackTest, ATwoSlotRackReachesTheStudio)
{
    // The equipment page adds two devices, then the user turns a knob and a slot's gain.
    buildRack ({ { stereoDevice, stereoDevice }, { monoDevice, spareDevice } });
    session().sendConfig();

    for (int i = 0; i < 2; ++i)
        session().sendAudioLink (i);

    session().sendSetControl (stereoDevice, 4, 0.75);

    // Changing a property only edits the rack. The studio hears of it through the sendAudioLink
    // call that follows, which is why the list below holds exactly three links.
    rack().getChild (1).setProperty ("gain_left", -6.0, nullptr);
    rack().getChild (1).setProperty ("gain_right", -6.0, nullptr);
    session().sendAudioLink (1);

    // The third link is the last message sent, so once it has arrived the earlier ones are in the
    // frame list too.
    ASSERT_NE (next (SET_AUDIO_LINK, 3), nullptr);

    std::vector<int> types;
    for (const auto& frame : studio.getFrames())
        if (const auto type = frame.message->type(); type == CONFIGURE || type == SET_AUDIO_LINK || type == SET_CONTROL)
            types.push_back (type);

    EXPECT_EQ (types, (std::vector<int> { CONFIGURE, SET_AUDIO_LINK, SET_AUDIO_LINK, SET_CONTROL, SET_AUDIO_LINK }));

    const auto& configure = studio.getFrames (CONFIGURE).at (0).message->configure();
    ASSERT_EQ (configure.rows_size(), 2);
    EXPECT_EQ (configure.rows (0).left(), stereoDevice);
    EXPECT_EQ (configure.rows (0).right(), stereoDevice);
    EXPECT_EQ (configure.rows (1).left(), monoDevice);
    EXPECT_EQ (configure.rows (1).right(), spareDevice);
    EXPECT_EQ (session().getPing()->getConnDelayMs(), 24);

    const auto& control = studio.getFrames (SET_CONTROL).at (0).message->set_control();
    EXPECT_EQ (control.equip_id(), stereoDevice);
    EXPECT_EQ (control.control_id(), 4);
    EXPECT_FLOAT_EQ (control.value(), 0.75f);

    // Index 2 is the link sent after the gain change; 0 and 1 came from the loop and still carry
    // the created gains.
    const auto& gain = studio.getFrames (SET_AUDIO_LINK).at (2).message->set_audio_link();
    EXPECT_EQ (gain.link(), 1);
    EXPECT_NEAR (gain.gain_left(), 0.501f, 0.001f);
    EXPECT_NEAR (gain.gain_right(), 0.501f, 0.001f);
    EXPECT_FLOAT_EQ (gain.mix(), 1.0f);
}

TEST_F (RoadTest, TheRackSendsNothingBelowAGrantedLink)
{
    // This test uses RoadTest directly, because RackTest's SetUp would connect and obtain a grant.
    // The slots are therefore appended to the tree by hand, with the terminator last.
    makeProcessor();
    auto& s = session();
    auto tree = processor->getParameterState().state.getChildWithName ("rack");
    tree.appendChild (s.createSlot (5, 5), nullptr);
    tree.appendChild (s.createSlot (200, 200), nullptr);

    s.sendConfig();
    s.sendAudioLink (0);
    s.sendSetControl (5, 1, 0.5);
    const unsigned char byte = 0xF8;
    s.sendMidi (5, &byte, 1);

    // The two log checks differ because sendConfig writes its line even when nothing can be sent,
    // while sendMidi writes its line only when the link allows sending. Calls made without a grant
    // do not start the idle timer either.
    EXPECT_TRUE (log->contains (" sending config"));
    EXPECT_FALSE (log->contains (" send midi, equipId: 5, channel: 0"));
    EXPECT_FALSE (s.isTimerRunning (Session::freeDeviceTimer));

    // A slot for one one-channel device links its panels; any other slot does not.
    EXPECT_EQ ((int) s.createSlot (200, 200).getProperty ("link"), 2);
    // The value 2 means not linked. Two different ids give it, just as the terminator does.
    EXPECT_EQ ((int) s.createSlot (5, 6).getProperty ("link"), 2);
}
