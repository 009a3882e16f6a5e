#pragma once

// What the meter tests of both sets of standard panels share: the readings no meter may turn
// into an undefined conversion, a case of a reading and the frame it shows, and a fixture that
// builds any standard panel through its set and finds the indicator of a meter index.

#include "tests/standard/PanelFixture.h"

#include "panels/framework/Lamps.h"
#include "panels/framework/PanelSets.h"

#include <limits>
#include <stdexcept>
#include <vector>

namespace tessivox::test
{
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double intMin = (double) std::numeric_limits<int>::min();

struct FrameCase
{
    double value;
    int frame;
};

// NaN, +inf, -inf, 1e300, -1e300, INT_MIN: what each reading shows them as.
inline std::vector<FrameCase> extremes (int nan_, int inf_, int minusInf, int huge, int minusHuge, int mostNegative)
{
    return { { nan, nan_ }, { inf, inf_ }, { -inf, minusInf }, { 1e300, huge }, { -1e300, minusHuge }, { intMin, mostNegative } };
}

// A mask lights nothing for any of them; a level clamps the finite ones.
inline const std::vector<FrameCase> noMask = extremes (0, 0, 0, 0, 0, 0);
inline std::vector<FrameCase> levels (int last) { return extremes (0, 0, 0, last, 0, 0); }

class MeterTest : public PanelTest
{
protected:
    static juce::String instanceOf (const juce::String& model)
    {
        return model == "RND_542" ? model + "_2" : model + "_1";
    }

    // The model's standard panel from its set, with the instance's own parameter list, at its
    // background's size. A model without parameters of its own (LG_AR1) borrows a list long
    // enough for its controls.
    std::unique_ptr<StandardPanel> build (const juce::String& model, EquipPtr equip = nullptr, int numMeters = 8)
    {
        if (equip == nullptr)
            equip = record (model, instanceOf (model), numMeters);

        const auto& own = session().getDeviceParams (instanceOf (model));
        const auto* list = own.empty() ? &session().getDeviceParams ("RND_MBP_1") : &own;
        auto built = hasFirstSetPanel (model) ? createFirstSetPanel (model, session(), equip, list, {})
                                              : createSecondSetPanel (model, session(), equip, list, {});
        std::unique_ptr<StandardPanel> panel (dynamic_cast<StandardPanel*> (built.release()));

        if (panel != nullptr)
            panel->setBounds (panel->getBackgroundBounds());

        return panel;
    }

    // The indicator built with meter index `meter`.
    static Indicator& indicatorOf (const StandardPanel& panel, int meter)
    {
        for (size_t row = 0; row < panel.getTable().items.size; ++row)
            if (panel.getTable().items[row].meter == meter && panel.getTable().items[row].kind == panels::Kind::Indicator)
                return *dynamic_cast<Indicator*> (panel.getRowComponent ((int) row));

        ADD_FAILURE() << "no indicator of meter index " << meter;
        throw std::logic_error ("no indicator");
    }
};
} // namespace tessivox::test
