/*
 * Lays out three continuous knobs, parameters 0 to 2, in one row with a shared 90-frame image, and
 * passes that constant table to StandardPanel, which runs the panel.
 */
#include "panels/standard/SecondSetModels.h"

namespace
{
using namespace panels;

constexpr Item items[] = {
    sliderContinuous (0, "Triode", "CS_HEDD/knob_90f.png", 90, 529, 24),
    sliderContinuous (1, "Pentode", "CS_HEDD/knob_90f.png", 90, 648, 24),
    sliderContinuous (2, "Tape", "CS_HEDD/knob_90f.png", 90, 766, 24)
};

constexpr Table panelTable { "CS_HEDD", "CS_HEDD/cs_hedd_bg.jpg", items, {}, {}, {}, {} };
} // namespace

CS_HEDD::CS_HEDD (Session& s, EquipPtr e, const ParameterList* list)
    : StandardPanel (s, std::move (e), list, panelTable)
{
}
