#pragma once

// A small panel built the way device panels are: knobs and switches bound by control number,
// pairs for the link modes. The framework's tests drive it; it draws with the test strips.

#include "panels/framework/EquipComp.h"
#include "panels/framework/FilmstripWidgets.h"

#include <memory>
#include <vector>

namespace tessivox::test
{
class TestPanel : public EquipComp
{
public:
    // Knobs bound to `knobControls`, switches to `switchControls`, in that order.
    TestPanel (Session& s, EquipPtr e, std::vector<int> knobControls, std::vector<int> switchControls = {})
        : EquipComp (s, std::move (e), "TEST/panel_bg.png")
    {
        for (auto control : knobControls)
        {
            knobs.push_back (std::make_unique<SliderContinuous> (getParameterState(), paramIdAt (control), "TEST/knob_23f.png", 23));
            addAndMakeVisible (*knobs.back());
        }

        for (auto control : switchControls)
        {
            switches.push_back (std::make_unique<SwitchCustom> (getParameterState(), paramIdAt (control), "TEST/switch.png"));
            addAndMakeVisible (*switches.back());
        }

        setSize (400, 120);
    }

    ~TestPanel() override
    {
        removeLinkListeners();
    }

    void pairKnobs (int left, int right) { sliderLinks.push_back ({ knobs[(size_t) left].get(), knobs[(size_t) right].get(), 0.0f }); }
    void pairSwitches (int left, int right) { buttonLinks.push_back ({ switches[(size_t) left].get(), switches[(size_t) right].get(), false }); }

    std::vector<std::unique_ptr<SliderContinuous>> knobs;
    std::vector<std::unique_ptr<SwitchCustom>> switches;
};
} // namespace tessivox::test
