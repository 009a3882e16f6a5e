// The two models the parameter set has no parameters for (LG_AR1, CH_KOMP), built by the
// catalogue in the rack slots of a granted studio: the device's front and every row of its table,
// the controls shown unbound and inactive (the mouse moves nothing, nothing reaches the studio),
// the meters fed from what the studio reports, and LG_AR1's "Buy" button opening the maker's page.

#include "tests/standard/PanelFixture.h"

#include "core/SafeXml.h"
#include "core/WebPages.h"
#include "panels/framework/FilmstripWidgets.h"
#include "panels/framework/ImageRoots.h"
#include "panels/framework/Lamps.h"
#include "panels/framework/SingleTitleComp.h"

namespace tessivox::test
{
namespace
{
using namespace ClientAudio;

constexpr int arDevice = 31, kompDevice = 32;
constexpr const char* buyPage = "https://maker.test.invalid/ar1";

struct Slot
{
    int index;
    int deviceId;
    const char* model;
};

constexpr Slot slots[] = { { 0, arDevice, "LG_AR1" }, { 1, kompDevice, "CH_KOMP" } };

const juce::ModifierKeys leftButton (juce::ModifierKeys::leftButtonModifier);

// Moves to the centre, presses, drags up and to the right, releases there.
void dragThroughWindow (juce::Component& component)
{
    const auto centre = component.getLocalBounds().getCentre();
    mouseEventThroughWindow (component, centre, {});
    mouseEventThroughWindow (component, centre, leftButton);

    for (int step = 1; step <= 6; ++step)
        mouseEventThroughWindow (component, centre.translated (step * 4, -step * 10), leftButton);

    mouseEventThroughWindow (component, centre.translated (24, -60), {});
    pumpMessages (5);
}

void clickThroughWindow (juce::Component& component)
{
    tessivox::test::clickThroughWindow (component, component.getLocalBounds().getCentre());
    pumpMessages (5);
}

// What a control widget shows: its value, or its toggle state.
double stateOf (juce::Component& widget)
{
    if (auto* knob = dynamic_cast<juce::Slider*> (&widget))
        return knob->getValue();

    if (auto* sw = dynamic_cast<juce::Button*> (&widget))
        return sw->getToggleState() ? 1.0 : 0.0;

    ADD_FAILURE() << "a control that is neither knob nor switch";
    return -1.0;
}
} // namespace

class ParameterlessPanelTest : public PanelTest
{
protected:
    void beforeProcessor() override
    {
        const auto file = folders.commonProductFolder().getChildFile ("deployment.xml");
        auto deployment = readXmlFileSafely (file);
        ASSERT_NE (deployment, nullptr);

        auto* page = deployment->createNewChildElement ("browser")->createNewChildElement ("page");
        page->setAttribute ("key", "LG_AR1 buy");
        page->setAttribute ("address", buyPage);
        ASSERT_TRUE (deployment->writeTo (file));

        webpages::setLauncherForTests ([this] (const juce::URL& url) { opened.add (url.toString (true)); return true; });
    }

    void SetUp() override
    {
        PanelTest::SetUp();
        ASSERT_TRUE (connect ({ device (arDevice, "LG_AR1_1", "LG_AR1", "Leveller One"),
                                device (kompDevice, "CH_KOMP_1", "CH_KOMP", "Komp Two") }));
        buildRack ({ { arDevice, arDevice }, { kompDevice, kompDevice } });
    }

    void TearDown() override
    {
        headers.clear();
        webpages::setLauncherForTests ({});
        PanelTest::TearDown();
    }

    // The header of the rack slot as the equipment page builds it, on the screen, and the panel
    // the catalogue built for it.
    StandardPanel& panelInSlot (const Slot& slot)
    {
        auto header = std::make_unique<SingleTitleComp> (slot.index, session(), equip (slot.deviceId), false);
        header->setBounds (0, 40 + 440 * slot.index, 1280, 433);
        header->addToDesktop (0);
        header->setVisible (true);
        pumpMessages (20);

        auto* panel = dynamic_cast<StandardPanel*> (header->getCurrentPanel());
        headers.push_back (std::move (header));

        if (panel == nullptr)
            throw std::runtime_error (std::string ("no panel in the slot of ") + slot.model);

        return *panel;
    }

    // Sends an indicator reading from the studio and waits until the device's record holds it.
    void report (int deviceId, int index, double reading)
    {
        studio.send (*makeMessage<INDICATOR> ([&] (msg_indicator& i)
        {
            i.set_equip_id (deviceId);
            i.set_index (index);
            i.set_reading (reading);
        }));

        ASSERT_TRUE (pumpUntil ([&] { return equip (deviceId)->getMeter (index) == reading; }));
    }

    std::vector<std::unique_ptr<SingleTitleComp>> headers;
    juce::StringArray opened;
};

TEST_F (ParameterlessPanelTest, TheCatalogueBuildsBothPanelsWithTheirFrontAndEveryRowOfTheirTable)
{
    for (const auto& slot : slots)
    {
        SCOPED_TRACE (slot.model);
        auto& panel = panelInSlot (slot);
        const auto& table = panel.getTable();

        EXPECT_EQ (juce::String (table.model), slot.model);
        EXPECT_TRUE (panel.hasUnboundControls());
        EXPECT_EQ (panel.getNumControls(), 0);
        EXPECT_TRUE (panel.isShowing());

        // The device's front, drawn where no row lies.
        ASSERT_TRUE (panel.getBackground().isValid());
        EXPECT_EQ (panel.getBackground(), images::loadEquipmentImage (table.background));
        EXPECT_EQ (panel.getBounds().getWidth(), panel.getBackground().getWidth());
        EXPECT_EQ (snapshot (panel).getPixelAt (5, 5), panel.getBackground().getPixelAt (5, 5));

        int controls = 0;

        for (size_t row = 0; row < table.items.size; ++row)
        {
            const auto& item = table.items[row];
            auto* component = panel.getRowComponent ((int) row);
            SCOPED_TRACE ("row " + juce::String ((int) row));
            ASSERT_NE (component, nullptr);

            // Every row is shown at its place, with a size from its picture.
            EXPECT_EQ (component->getParentComponent(), &panel);
            EXPECT_TRUE (component->isVisible());
            EXPECT_EQ (component->getPosition(), juce::Point<int> (item.x, item.y));
            EXPECT_FALSE (component->getBounds().isEmpty());

            if (! item.isBound())
            {
                // Meters and the "Buy" button work as on any panel.
                EXPECT_TRUE (component->isEnabled());
                continue;
            }

            ++controls;
            EXPECT_EQ (panel.getControlWidget (item.control), component);
            EXPECT_FALSE (component->isEnabled());
            EXPECT_EQ (widgetOpacity (*component), 0.5f);

            if (auto* knob = dynamic_cast<SliderCustom*> (component))
            {
                EXPECT_FALSE (knob->isBound());
                EXPECT_EQ (knob->getParameter(), nullptr);
                EXPECT_EQ (knob->getShownFrame(), 0);
                EXPECT_EQ (knob->getNumFrames(), item.frames);
            }
            else if (auto* sw = dynamic_cast<SwitchCustom*> (component))
            {
                // The device's own switch picture, not the program's left/right selector.
                EXPECT_FALSE (sw->isBound());
                EXPECT_EQ (sw->getParameter(), nullptr);
                EXPECT_EQ (component->getBounds().getWidth(), images::loadEquipmentImage (item.image).getWidth());
            }
            else
            {
                ADD_FAILURE() << "control " << item.control << " is neither knob nor switch";
            }
        }

        EXPECT_EQ (controls, juce::String (slot.model) == "LG_AR1" ? 5 : 12);
    }
}

TEST_F (ParameterlessPanelTest, UnboundControlsTakeNoMouseInputAndNothingReachesTheStudio)
{
    std::vector<StandardPanel*> panels;

    for (const auto& slot : slots)
        panels.push_back (&panelInSlot (slot));

    // Opening sends no control either.
    pumpMessages (250);
    EXPECT_TRUE (sent (SET_CONTROL).empty());
    clearSent();

    for (auto* panel : panels)
    {
        SCOPED_TRACE (panel->getTable().model);

        for (const auto& item : panel->getTable().items)
        {
            if (! item.isBound())
                continue;

            auto& widget = *panel->getControlWidget (item.control);
            SCOPED_TRACE ("control " + juce::String (item.control));

            // The mouse lands on the widget itself ...
            ASSERT_EQ (panel->getComponentAt (widget.getBounds().getCentre()), &widget);

            // ... and moves nothing.
            const auto before = stateOf (widget);
            dragThroughWindow (widget);
            clickThroughWindow (widget);
            clickThroughWindow (widget);
            EXPECT_EQ (stateOf (widget), before);
        }

        EXPECT_EQ (panel->getNumPending(), 0);
    }

    pumpMessages (250);
    EXPECT_TRUE (sent (SET_CONTROL).empty());
    EXPECT_TRUE (sent (CONTROLS).empty());
    EXPECT_TRUE (opened.isEmpty()) << opened.joinIntoString (" ");
}

TEST_F (ParameterlessPanelTest, MetersShowTheStudiosReadingsAndBuyOpensTheMakersPage)
{
    const auto meter = [] (StandardPanel& panel, int index) { return meterWidget<Indicator> (panel, index).getFrame(); };

    // LG_AR1's meter waits for the first refresh; CH_KOMP shows the present values when built.
    report (arDevice, 0, 1.0);
    report (kompDevice, 1, 1.0);
    auto& ar = panelInSlot (slots[0]);
    auto& komp = panelInSlot (slots[1]);
    EXPECT_EQ (meter (ar, 0), 0);
    EXPECT_EQ (meter (komp, 0), 0);
    EXPECT_EQ (meter (komp, 1), 89);

    headers[0]->refreshMeters();
    EXPECT_EQ (meter (ar, 0), 89);
    report (arDevice, 0, 0.0);
    headers[0]->refreshMeters();
    EXPECT_EQ (meter (ar, 0), 0);

    report (kompDevice, 0, 1.0);
    report (kompDevice, 1, 0.0);
    headers[1]->refreshMeters();
    EXPECT_EQ (meter (komp, 0), 89);
    EXPECT_EQ (meter (komp, 1), 0);

    // "Buy", clicked with the mouse, opens the page the deployment names, once.
    auto* found = findChild<juce::TextButton> (ar);
    ASSERT_NE (found, nullptr);
    auto& buy = *found;
    EXPECT_EQ (buy.getButtonText(), "Buy");
    EXPECT_EQ (buy.getBounds(), juce::Rectangle<int> (840, 75, 45, 20));
    EXPECT_EQ (buy.findColour (juce::TextButton::buttonColourId).getARGB(), 0xFF610000u);
    EXPECT_EQ (ar.getComponentAt (buy.getBounds().getCentre()), &buy);   // on top of everything
    clickThroughWindow (buy);
    EXPECT_EQ (opened, juce::StringArray (buyPage));

    pumpMessages (150);
    EXPECT_TRUE (sent (SET_CONTROL).empty());
}
} // namespace tessivox::test
