/*
 * Checks two things about the NEVE_33609N panel: the order and bounds of its child components, and
 * how its indicators turn device readings into filmstrip frames.
 */
#include "tests/standard/PanelFixture.h"

#include "panels/framework/FilmstripWidgets.h"
#include "panels/framework/Lamps.h"

namespace tessivox::test
{
namespace
{
class Neve33609nTest : public PanelTest
{
};

TEST_F (Neve33609nTest, BuildsItsControlsMetersAndLamps)
{
    auto panel = make<NEVE_33609N> ("NEVE_33609N");
    // The 23 controls come first, then the 8 meters and lamps, so child 0 is the first control and
    // child 23 the first meter. Both tests rely on this order.
    ASSERT_EQ (panel->getNumChildComponents(), 23 + 8);

    auto* knob = dynamic_cast<SliderDiscrete*> (panel->getChildComponent (0));
    ASSERT_NE (knob, nullptr);
    EXPECT_EQ (knob->getParameterID(), "NEVE_33609N:_Limit_Thresh_L");
    EXPECT_EQ (knob->getBounds(), juce::Rectangle<int> (59, 42, 52, 52));

    auto* meter = dynamic_cast<Indicator*> (panel->getChildComponent (23));
    ASSERT_NE (meter, nullptr);
    EXPECT_EQ (meter->getBounds(), juce::Rectangle<int> (655, 43, 90, 70));
}

TEST_F (Neve33609nTest, MetersReadLevels)
{
    auto panel = make<NEVE_33609N> ("NEVE_33609N", {}, 1);
    auto* meter = dynamic_cast<Indicator*> (panel->getChildComponent (23));
    auto* second = dynamic_cast<Indicator*> (panel->getChildComponent (24));
    const auto equip = panel->getEquip();

    // Readings outside 0 to 1 are held at the end frames: 1.7 shows 119 and -0.2 shows 0, while
    // 0.5 shows 60.
    for (auto [value, frame] : { std::pair { 0.5, 60 }, { 1.7, 119 }, { -0.2, 0 } })
    {
        equip->setMeter (0, value);
        equip->setMeter (1, 0.9);   // beyond the device's one value: ignored
        panel->refreshMeters();
        EXPECT_EQ (meter->getFrame(), frame) << value;
        EXPECT_EQ (second->getFrame(), 0);
    }
}
} // namespace
} // namespace tessivox::test
