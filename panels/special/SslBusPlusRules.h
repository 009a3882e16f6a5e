#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// The SSL_BUSPLUS bus compressor's mode rules: which widgets are enabled and shown for
// each Mode position and each state of the channel, solo and Dist Mode switches, and which
// left switch drives which right one in the linked modes. Free of widgets: the panel
// reads the state from its widgets and applies what refreshModeUi decides through a
// Target.
namespace sslbp
{
// Control numbers used by the rules (positions in the "SSL_BP" parameter list).
enum Control
{
    lowThdL = 0, fourKModeL = 4, gSeriesL = 13, lfDeqL = 15, hfDeqL = 17, ch1In = 18, midSolo = 19,
    hfBandL = 20, hfFastL = 21, hfFastAutoL = 22, lfFastL = 23, lfFastAutoL = 24, mode = 25,
    ch2In = 26, sideSolo = 27, hfBandR = 28, hfFastR = 29, hfFastAutoR = 30, lfFastR = 31,
    lfFastAutoR = 32, lfDeqR = 34, hfDeqR = 36, gSeriesR = 39, fourKModeR = 44,
    distL = 51, distR = 52, distModeLControl = 53, distModeRControl = 54,
    numBoundWidgets = 53,   // controls 0..52 have a widget
    numControls = 55
};

// The widgets that belong to no parameter, numbered after the bound ones.
enum Widget
{
    modeButton = 100, distModeLButton, distMinusL, distPlusL, distModeRButton, distMinusR, distPlusR,
    distLabelL, distLabelR
};

enum class Group { none, common, left, right, extra };

// The group a widget (control number or Widget) belongs to.
Group groupOf (int widget) noexcept;

// Every widget of a group, in the order the panel fills it.
std::vector<int> membersOf (Group group);

// The right twin a left switch drives in modes 0 and 1.
std::optional<int> mirrorOf (int leftControl) noexcept;

// Modes 0 and 1 link the right channel to the left.
inline bool isLinkedMode (double modeValue) noexcept { return modeValue == 0.0 || modeValue == 1.0; }

struct State
{
    double mode = 0.0;
    bool ch1In = true, ch2In = true;
    bool lfDeqL = false, hfDeqL = false, hfFastAutoL = false, lfFastAutoL = false;
    bool lfDeqR = false, hfDeqR = false, hfFastAutoR = false, lfFastAutoR = false;
    bool distModeL = false, distModeR = false;
    bool midSolo = false, sideSolo = false;
};

// What the rules act on.
struct Target
{
    virtual ~Target() = default;
    virtual void setWidgetEnabled (int widget, bool enabled) = 0;
    virtual void setSolosVisible (bool visible) = 0;
    virtual void setRedLamp (bool lit) = 0;
};

// The group operations, each writing its log line first.
void enableAllInputs (Target& target);
void enableLeftChannel (Target& target, bool on);
void enableRightChannel (Target& target, bool on);
void enableControls (Target& target);
void enableMidSide (Target& target, bool on);

// Recomputes every enabled state, the solo visibility and the red lamp from the state.
void refreshModeUi (const State& state, Target& target);
} // namespace sslbp
