// Every panel of the catalogue on the stand-in art: each shown control is seen whole (no picture,
// meter or lamp drawn over any part of it, beyond what the layout itself places there) and each
// enabled one takes a click at its centre (nothing drawn over that point, and the component the
// mouse finds there is the control, one of its own children or another picture of the same
// parameter). Meters and lamps leave a control's clicks to it wherever they reach over it, and the
// reverb's knobs show their whole value text.

#include "tests/support/gui/GuiFixture.h"

#include "panels/framework/ImageRoots.h"
#include "panels/framework/Lamps.h"
#include "panels/framework/PanelCatalogue.h"
#include "panels/framework/PanelSets.h"
#include "panels/special/BM_LIM2.h"
#include "panels/special/BmMeters.h"
#include "panels/special/TC_M5000.h"

#include <set>
#include <typeinfo>

namespace tessivox::test
{
namespace
{
bool isControl (const juce::Component& c)
{
    return dynamic_cast<const juce::Slider*> (&c) != nullptr || dynamic_cast<const juce::Button*> (&c) != nullptr
           || dynamic_cast<const juce::ComboBox*> (&c) != nullptr;
}

// What the art or a lamp draws: a knob, switch or push button picture, a meter or a lamp. (Texts,
// lists and the toolkit's own decorations have the sizes the layout gives them.)
bool isPicture (const juce::Component& c)
{
    return dynamic_cast<const SliderCustom*> (&c) != nullptr || dynamic_cast<const SwitchCustom*> (&c) != nullptr
           || dynamic_cast<const juce::ImageButton*> (&c) != nullptr || dynamic_cast<const Indicator*> (&c) != nullptr
           || dynamic_cast<const LED*> (&c) != nullptr || dynamic_cast<const LEDArray*> (&c) != nullptr
           || dynamic_cast<const FillBitMapIndicator*> (&c) != nullptr
           || dynamic_cast<const FillLEDIndicator*> (&c) != nullptr || dynamic_cast<const RGBIndicator*> (&c) != nullptr
           || dynamic_cast<const BMLevelMeter*> (&c) != nullptr
           || dynamic_cast<const BMGainReductionMeter*> (&c) != nullptr;
}

// The parameter a widget is bound to; empty for the others.
juce::String parameterOf (const juce::Component& c)
{
    if (auto* knob = dynamic_cast<const SliderCustom*> (&c)) return knob->getParameterID();
    if (auto* sw = dynamic_cast<const SwitchCustom*> (&c)) return sw->getParameterID();
    if (auto* button = dynamic_cast<const TextButtonCustom*> (&c)) return button->getParameterID();
    if (auto* list = dynamic_cast<const ComboBoxCustom*> (&c)) return list->getParameterID();
    if (auto* box = dynamic_cast<const SliderTextBox*> (&c)) return box->getParameterID();
    return {};
}

// Two widgets of one parameter are two pictures of one control (a knob and the ring around it).
bool sameControl (const juce::Component& a, const juce::Component& b)
{
    const auto parameter = parameterOf (a);
    return parameter.isNotEmpty() && parameter == parameterOf (b);
}

// Shown within the panel: itself and every parent up to the panel visible.
bool isShownIn (const juce::Component& panel, const juce::Component& c)
{
    for (auto* p = &c; p != nullptr && p != &panel; p = p->getParentComponent())
        if (! p->isVisible())
            return false;

    return true;
}

// Whether the mouse may reach the component: it takes clicks and no parent keeps them from it.
bool takesMouse (const juce::Component& panel, const juce::Component& c)
{
    bool self = false, children = false;
    c.getInterceptsMouseClicks (self, children);

    for (auto* p = c.getParentComponent(); self && p != nullptr && p != &panel; p = p->getParentComponent())
    {
        bool parentSelf = false;
        p->getInterceptsMouseClicks (parentSelf, children);
        self = children;
    }

    return self;
}

// The part of the panel a component draws into: its bounds clipped by every parent's.
juce::Rectangle<int> drawnArea (const juce::Component& panel, const juce::Component& c)
{
    auto area = panel.getLocalArea (&c, c.getLocalBounds());

    for (auto* p = c.getParentComponent(); p != nullptr && p != &panel; p = p->getParentComponent())
        area = area.getIntersection (panel.getLocalArea (p, p->getLocalBounds()));

    return area.getIntersection (panel.getLocalBounds());
}

// Whether the component (with its children) puts colour on this point of the panel.
bool drawsAt (const juce::Component& panel, juce::Component& c, juce::Point<int> point)
{
    if (! drawnArea (panel, c).contains (point))
        return false;

    const auto local = c.getLocalPoint (&panel, point);
    return c.createComponentSnapshot ({ local.x, local.y, 1, 1 }).getPixelAt (0, 0).getAlpha() != 0;
}

// Every component below the panel in the order they are drawn (a parent before its children,
// children in their order).
void collect (juce::Component& parent, std::vector<juce::Component*>& out)
{
    for (auto* child : parent.getChildren())
    {
        out.push_back (child);
        collect (*child, out);
    }
}

juce::String describe (const juce::Component& c)
{
    auto text = juce::String (typeid (c).name()).trimCharactersAtStart ("0123456789");
    const auto parameter = parameterOf (c);

    if (parameter.isNotEmpty())
        text << " " << parameter;
    else if (auto* button = dynamic_cast<const juce::Button*> (&c))
        text << " \"" << button->getButtonText() << "\"";

    return text << " at " << c.getBounds().toString();
}

// Where a control is clicked: its centre, or, when a knob the layout sets into it covers its
// centre (a frequency knob inside its gain knob), the middle of the widest band it shows around it.
juce::Point<int> probeOf (const juce::Rectangle<int>& area, const std::vector<juce::Component*>& insetKnobs,
                          const juce::Component& panel)
{
    for (auto* inset : insetKnobs)
    {
        const auto inner = drawnArea (panel, *inset);

        if (! inner.contains (area.getCentre()))
            continue;

        const juce::Rectangle<int> bands[] = { area.withRight (inner.getX()), area.withLeft (inner.getRight()),
                                               area.withBottom (inner.getY()), area.withTop (inner.getBottom()) };
        auto widest = bands[0];

        for (const auto& band : bands)
            if (juce::jmin (band.getWidth(), band.getHeight()) > juce::jmin (widest.getWidth(), widest.getHeight()))
                widest = band;

        return widest.getCentre();
    }

    return area.getCentre();
}

// Pairs of places in drawing order: a control and a component drawn after it over part of it.
using Overlaps = std::set<std::pair<size_t, size_t>>;

// What lies over each control and what the layout places inside it (a knob set into another).
void sortAbove (juce::Component& panel, const std::vector<juce::Component*>& drawn, size_t i,
                std::vector<size_t>& above, std::vector<size_t>& insetKnobs)
{
    auto& control = *drawn[i];
    const auto area = drawnArea (panel, control);

    for (size_t j = i + 1; j < drawn.size(); ++j)
    {
        auto& other = *drawn[j];

        if (control.isParentOf (&other) || sameControl (control, other) || ! isShownIn (panel, other)
            || ! drawnArea (panel, other).intersects (area))
            continue;

        if (isControl (other) && area.contains (drawnArea (panel, other)))
            insetKnobs.push_back (j);
        else
            above.push_back (j);
    }
}

bool isShownControl (const juce::Component& panel, const juce::Component& c)
{
    return isControl (c) && isShownIn (panel, c) && ! drawnArea (panel, c).isEmpty();
}

// The overlaps of a panel built without pictures: what the layout itself places over a control,
// which no art can undo: widgets whose bounds it fixes, and a picture whose corner it puts inside
// such a widget. (A widget sized by its picture is here a point at its corner.)
Overlaps layoutOverlaps (juce::Component& panel)
{
    std::vector<juce::Component*> drawn;
    collect (panel, drawn);
    Overlaps overlaps;

    for (auto* c : drawn)
        if (c->getBounds().isEmpty())
            c->setBounds (c->getX(), c->getY(), 1, 1);

    for (size_t i = 0; i < drawn.size(); ++i)
    {
        if (! isShownControl (panel, *drawn[i]))
            continue;

        std::vector<size_t> above, insetKnobs;
        sortAbove (panel, drawn, i, above, insetKnobs);

        for (auto j : above)
            overlaps.insert ({ i, j });
    }

    return overlaps;
}

// What keeps the panel's controls from being seen, or its enabled ones from being clicked, one
// line per fault.
juce::StringArray faultsOf (juce::Component& panel, const Overlaps& fixedByLayout)
{
    std::vector<juce::Component*> drawn;
    collect (panel, drawn);
    juce::StringArray faults;

    for (size_t i = 0; i < drawn.size(); ++i)
    {
        auto& control = *drawn[i];

        if (! isShownControl (panel, control))
            continue;

        std::vector<size_t> above, insetKnobs;
        sortAbove (panel, drawn, i, above, insetKnobs);

        for (auto j : above)
            if (isPicture (*drawn[j]) && fixedByLayout.count ({ i, j }) == 0)
                faults.add (describe (control) + " lies partly under " + describe (*drawn[j]));

        // A disabled control need only be seen (the panel enables it when the device can use it).
        if (! control.isEnabled())
            continue;

        std::vector<juce::Component*> insets;

        for (auto j : insetKnobs)
            insets.push_back (drawn[j]);

        const auto probe = probeOf (drawnArea (panel, control), insets, panel);

        for (auto j : above)
            if (drawsAt (panel, *drawn[j], probe))
                faults.add (describe (control) + ": its centre is hidden by " + describe (*drawn[j]));

        // A control that ignores the mouse by design (one that push buttons step) needs only be seen.
        if (! takesMouse (panel, control))
            continue;

        auto* hit = panel.getComponentAt (probe);

        if (hit == nullptr || (hit != &control && ! control.isParentOf (hit) && ! sameControl (control, *hit)))
            faults.add (describe (control) + ": a click at its centre goes to "
                        + (hit != nullptr ? describe (*hit) : juce::String ("nothing")));
    }

    return faults;
}

class ControlReachTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        makeOfflineProcessor();
    }

    // The model's panel on its first instance (RND_542 exists only as "_2"), at `bounds` or its
    // background's size; the two models without parameters borrow a long list so that their layout
    // can be checked all the same.
    std::unique_ptr<EquipComp> build (const juce::String& model, juce::Rectangle<int> bounds = {})
    {
        const auto second = model + "_2";
        const auto instance = session().getDeviceParams (model + "_1").empty() && ! session().getDeviceParams (second).empty()
                                  ? second
                                  : model + "_1";
        auto equip = makeEquip (17, instance, model);
        auto panel = model == "LG_AR1" || model == "CH_KOMP"
                         ? createFirstSetPanel (model, session(), equip, &session().getDeviceParams ("RND_MBP_1"), {})
                         : createEquipComp (session(), equip);

        if (panel != nullptr)
        {
            panel->setBounds (bounds.isEmpty() ? panel->getBackgroundBounds() : bounds);
            panel->setVisible (true);
        }

        return panel;
    }

    // The same panel built where no pictures are installed.
    std::unique_ptr<EquipComp> buildWithoutArt (const juce::String& model, juce::Rectangle<int> bounds)
    {
        const auto shown = ImageRoots::get();
        ImageRoots::setForTests (ImageRoots::standinBelow (noArt.getFolder()));
        auto panel = build (model, bounds);
        ImageRoots::setForTests (shown);
        return panel;
    }

    // Runs the check on every page of a panel that shows one page at a time (the limiter), else once.
    template <typename Check>
    static void forEachPage (EquipComp& panel, Check&& check)
    {
        check();

        if (auto* limiter = dynamic_cast<BM_LIM2*> (&panel))
        {
            for (int page = 1; page < limiter->getTabs().getNumTabs(); ++page)
            {
                limiter->getTabs().setCurrentTabIndex (page);
                check();
            }
        }
    }

    TempFolder noArt;
};

TEST_F (ControlReachTest, EveryControlIsSeenWholeAndTheEnabledOnesTakeClicksAtTheirCentres)
{
    int panelsChecked = 0;

    for (const auto& model : panels::getModelIds())
    {
        SCOPED_TRACE (model);
        auto panel = build (model);
        ASSERT_NE (panel, nullptr);
        ASSERT_FALSE (panel->getBounds().isEmpty());
        auto bare = buildWithoutArt (model, panel->getBounds());
        ASSERT_NE (bare, nullptr);

        // The limiter shows one page at a time: each page is checked in turn.
        std::vector<Overlaps> layouts;
        forEachPage (*bare, [&] { layouts.push_back (layoutOverlaps (*bare)); });

        juce::StringArray faults;
        size_t page = 0;
        forEachPage (*panel, [&] { faults.addArray (faultsOf (*panel, layouts[page++])); });

        EXPECT_TRUE (faults.isEmpty()) << faults.joinIntoString ("\n");
        ++panelsChecked;
    }

    EXPECT_EQ (panelsChecked, 94);
}
TEST_F (ControlReachTest, MetersAndLampsLeaveClicksToTheControlsUnderThem)
{
    // Installed artwork may draw a meter larger than the stand-in does, over a switch beside it.
    juce::Component panel;
    panel.setBounds (0, 0, 300, 300);
    panel.setVisible (true);
    juce::TextButton control;
    panel.addAndMakeVisible (control);
    control.setBounds (100, 100, 40, 30);

    const FillBitMapLayout bar { 4, false, 10, 4, 0, 0, 5.0f, true, true, 0xFF202020, { 0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00 } };
    const FillLEDStyle lampStyle { true, 8, 8, 0xFFFF0000 };
    std::unique_ptr<juce::Component> indicators[] = {
        std::make_unique<Indicator> (0, "UA_LA2A/la2a_meter_180f.png", 180),
        std::make_unique<LED> ("NEVE_33609N/neve33609n_led.png"),
        std::make_unique<LEDArray> (0, juce::StringArray { "NEVE_33609N/neve33609n_led.png", "NEVE_33609N/neve33609n_led.png" }),
        std::make_unique<FillBitMapIndicator> (0, bar),
        std::make_unique<FillLEDIndicator> (0, lampStyle),
        std::make_unique<RGBIndicator> (0, 10, 10),
    };

    for (auto& indicator : indicators)
    {
        panel.addAndMakeVisible (*indicator);
        indicator->setBounds (control.getBounds().expanded (20));
        SCOPED_TRACE (describe (*indicator));
        EXPECT_EQ (panel.getComponentAt (control.getBounds().getCentre()), &control);
        EXPECT_EQ (panel.getComponentAt (indicator->getBounds().getTopLeft()), &panel);
        panel.removeChildComponent (indicator.get());
    }
}

TEST_F (ControlReachTest, TheReverbsKnobsShowTheirWholeValueTextOnAPlainPanel)
{
    auto panel = build ("TC_M5000");
    auto& reverb = dynamic_cast<TC_M5000&> (*panel);

    for (int control = 0; control < m5000::numSentControls; ++control)
    {
        auto& knob = reverb.getKnob (control);
        EXPECT_TRUE (knob.getLocalBounds().contains (knob.getValueLabel().getBounds())) << control;
    }

    // The small panel under each caption is a plain plate: nothing on it as white as a text.
    const auto plate = images::loadEquipmentImage ("TC_M5000/small_panel.jpg");
    ASSERT_TRUE (plate.isValid());
    int whitest = 0;

    for (int y = 1; y < plate.getHeight(); ++y)
    {
        for (int x = 0; x < plate.getWidth(); ++x)
        {
            const auto pixel = plate.getPixelAt (x, y);
            whitest = juce::jmax (whitest, (int) juce::jmin (pixel.getRed(), pixel.getGreen(), pixel.getBlue()));
        }
    }

    EXPECT_LT (whitest, 0x90);
}

} // namespace
} // namespace tessivox::test
