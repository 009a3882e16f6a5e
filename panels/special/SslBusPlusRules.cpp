/*
 * Decides which widgets of the bus compressor panel are enabled, from a snapshot of its switches.
 * refreshModeUi works from broad to narrow, and later calls overwrite earlier ones: first whole
 * groups, then the single enables that hang on other switches, last the Dist Mode and solo cases
 * that darken nearly everything. No state is kept between calls; results reach the panel through
 * Target. The group numbers are held twice, in groupOf and membersOf, and the two must agree.
 */
#include "panels/special/SslBusPlusRules.h"

namespace sslbp
{
namespace
{
void log (const char* text, int value)
{
    juce::Logger::writeToLog (text + juce::String (value) + " ");
}

void setGroup (Target& target, Group group, bool enabled)
{
    for (auto widget : membersOf (group))
        target.setWidgetEnabled (widget, enabled);
}

// One channel's switches next to the widget numbers they govern. refreshModeUi fills it by
// position, so reordering fields of one type without its two lists would enable the wrong widgets
// and still compile.
struct Side
{
    bool channelIn, lfDeq, hfDeq, hfFastAuto, lfFastAuto, distMode;
    int gSeries, hfBand, hfFast, hfFastAutoWidget, lfFast, lfFastAutoWidget;
    int distMinus, distPlus, distModeButton, solo;
};

// The single enables of one side, each also requiring the side's channel switch.
void enableSingles (const Side& s, Target& target)
{
    const auto set = [&] (int widget, bool condition) { target.setWidgetEnabled (widget, s.channelIn && condition); };

    set (s.gSeries, s.lfDeq);
    set (s.hfBand, s.hfDeq);
    // The fast switch gives way to its auto switch: with hfDeq and hfFastAuto both on, hfFast is
    // disabled while the auto switch stays enabled, so auto can be switched off again.
    set (s.hfFast, s.hfDeq && ! s.hfFastAuto);
    set (s.hfFastAutoWidget, s.hfDeq);
    set (s.lfFast, s.lfDeq && ! s.lfFastAuto);
    set (s.lfFastAutoWidget, s.lfDeq);
    set (s.distMinus, s.distMode);
    set (s.distPlus, s.distMode);
    set (s.distModeButton, true);
    set (s.solo, true);
}

// A Dist Mode button or a solo that is on takes the panel over: every group goes dark and
// only that button (with its label and step buttons) stays live.
void isolate (Target& target, std::initializer_list<int> live, std::initializer_list<int> dark)
{
    // This call disables: left, right and common go off. The extra group keeps its state, so a
    // solo must be named in dark and the step buttons in live.
    enableAllInputs (target);

    for (auto widget : dark)
        target.setWidgetEnabled (widget, false);

    for (auto widget : live)
        target.setWidgetEnabled (widget, true);
}
} // namespace

Group groupOf (int widget) noexcept
{
    switch (widget)
    {
        case ch1In: case modeButton: case ch2In:
            return Group::common;
        case midSolo: case sideSolo: case distMinusL: case distPlusL: case distMinusR: case distPlusR:
            return Group::extra;
        case distModeLButton: case distLabelL:
            return Group::left;
        case distModeRButton: case distLabelR:
            return Group::right;
        default:
            break;
    }

    // Controls 18, 19, 26 and 27 sit between the ranges and were settled by the switch. Numbers
    // outside them, such as 25, 51 and 52, end as none.
    if ((widget >= 0 && widget <= 17) || (widget >= hfBandL && widget <= lfFastAutoL))
        return Group::left;

    if (widget >= hfBandR && widget <= 50)
        return Group::right;

    return Group::none;
}

std::vector<int> membersOf (Group group)
{
    std::vector<int> members;

    switch (group)
    {
        case Group::common:
            return { ch1In, modeButton, ch2In };
        case Group::extra:
            return { midSolo, sideSolo, distMinusL, distPlusL, distMinusR, distPlusR };
        case Group::left:
            for (int c = 0; c <= 17; ++c)
                members.push_back (c);
            for (int c = hfBandL; c <= lfFastAutoL; ++c)
                members.push_back (c);
            members.push_back (distModeLButton);
            members.push_back (distLabelL);
            return members;
        case Group::right:
            for (int c = hfBandR; c <= 50; ++c)
                members.push_back (c);
            members.push_back (distModeRButton);
            members.push_back (distLabelR);
            return members;
        case Group::none:
            break;
    }

    return members;
}

std::optional<int> mirrorOf (int leftControl) noexcept
{
    // The pairs follow no fixed offset (0 goes to 48, 3 to 47, 20 to 28), so each is listed. No
    // right number appears as a case, so a twin drives nothing back.
    switch (leftControl)
    {
        case ch1In:        return ch2In;
        case lowThdL:      return 48;
        case 3:            return 47;   // Feedback
        case fourKModeL:   return fourKModeR;
        case 8:            return 41;   // Post DEQ
        case 9:            return 42;   // Fine
        case gSeriesL:     return gSeriesR;
        case lfDeqL:       return lfDeqR;
        case hfDeqL:       return hfDeqR;
        case hfBandL:      return hfBandR;
        case hfFastL:      return hfFastR;
        case hfFastAutoL:  return hfFastAutoR;
        case lfFastL:      return lfFastR;
        case lfFastAutoL:  return lfFastAutoR;
        default:           return std::nullopt;
    }
}

void enableAllInputs (Target& target)
{
    log ("EnableAllInputs: ", 0);
    setGroup (target, Group::left, false);
    setGroup (target, Group::right, false);
    setGroup (target, Group::common, false);
}

void enableLeftChannel (Target& target, bool on)
{
    log ("EnableLeftChan: ", on ? 1 : 0);
    setGroup (target, Group::left, on);
}

void enableRightChannel (Target& target, bool on)
{
    log ("EnableRightChan: ", on ? 1 : 0);
    setGroup (target, Group::right, on);
}

void enableControls (Target& target)
{
    log ("EnableControl: ", 1);
    setGroup (target, Group::common, true);
}

void enableMidSide (Target& target, bool on)
{
    log ("EnableMidSide: ", on ? 1 : 0);
    target.setSolosVisible (on);
}

void refreshModeUi (const State& state, Target& target)
{
    const auto mode = static_cast<int> (state.mode);
    log ("Refresh UI - current mode: ", mode);

    // Common and left are set as whole groups before the singles, because the group call also
    // writes widgets such as hfFastL that the singles must then restrict.
    enableControls (target);
    enableLeftChannel (target, state.ch1In);
    enableSingles ({ state.ch1In, state.lfDeqL, state.hfDeqL, state.hfFastAutoL, state.lfFastAutoL, state.distModeL,
                     gSeriesL, hfBandL, hfFastL, hfFastAutoL, lfFastL, lfFastAutoL,
                     distMinusL, distPlusL, distModeLButton, midSolo },
                   target);

    // A mode outside 0..3 skips both branches, so neither the right channel nor the lamp is set by
    // them.
    if (mode == 0 || mode == 1)
    {
        // enableControls has just enabled ch2In, so this has to come after it. The right step
        // buttons are in the extra group and need their own calls below.
        target.setWidgetEnabled (ch2In, false);
        enableMidSide (target, false);
        enableRightChannel (target, false);
        target.setWidgetEnabled (distMinusR, false);
        target.setWidgetEnabled (distPlusR, false);
        target.setRedLamp (true);
    }
    else if (mode == 2 || mode == 3)
    {
        enableMidSide (target, mode == 3);
        enableRightChannel (target, state.ch2In);
        enableSingles ({ state.ch2In, state.lfDeqR, state.hfDeqR, state.hfFastAutoR, state.lfFastAutoR, state.distModeR,
                         gSeriesR, hfBandR, hfFastR, hfFastAutoR, lfFastR, lfFastAutoR,
                         distMinusR, distPlusR, distModeRButton, sideSolo },
                       target);
        target.setRedLamp (false);
    }

    // These four checks run in order and a later one overrides: with both Dist Modes on, the
    // second disables the whole left group, distModeLButton included, and leaves distModeRButton
    // live.
    if (state.distModeL)
        isolate (target, { distModeLButton, distLabelL, distMinusL, distPlusL }, { midSolo, sideSolo });

    if (state.distModeR)
        isolate (target, { distModeRButton, distLabelR, distMinusR, distPlusR }, { midSolo, sideSolo });

    if (state.midSolo)
        isolate (target, { midSolo }, { sideSolo });

    if (state.sideSolo)
        isolate (target, { sideSolo }, { midSolo });
}
} // namespace sslbp
