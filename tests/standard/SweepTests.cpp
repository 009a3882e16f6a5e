// Every standard panel (both sets) against its transcribed layout: kinds, bounds, stacking order,
// parameter IDs, images and the frame each shows; and every panel given a parameter list one entry
// too short: no panel, nothing left listening.

#include "tests/standard/LayoutListing.h"
#include "tests/standard/PanelFixture.h"

#include "panels/framework/FilmstripWidgets.h"
#include "panels/framework/Lamps.h"
#include "panels/framework/PanelCatalogue.h"
#include "panels/framework/PanelSets.h"
#include "tools/art/FrameMarker.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace tessivox::test
{
namespace
{
juce::String kindOf (juce::Component* c)
{
    // Most derived first: SwitchDiscrete is a SliderDiscrete.
    if (dynamic_cast<SwitchDiscrete*> (c) != nullptr) return "SwitchDiscrete";
    if (dynamic_cast<SliderDiscrete*> (c) != nullptr) return "SliderDiscrete";
    if (dynamic_cast<SliderContinuous*> (c) != nullptr) return "SliderContinuous";
    if (dynamic_cast<SwitchCustom*> (c) != nullptr) return "SwitchCustom";
    if (dynamic_cast<Indicator*> (c) != nullptr) return "Indicator";
    if (dynamic_cast<LED*> (c) != nullptr) return "LED";
    if (dynamic_cast<LEDArray*> (c) != nullptr) return "LEDArray";
    if (dynamic_cast<FillBitMapIndicator*> (c) != nullptr) return "FillBitMapIndicator";
    if (dynamic_cast<FillLEDIndicator*> (c) != nullptr) return "FillLEDIndicator";
    if (dynamic_cast<RGBIndicator*> (c) != nullptr) return "RGBIndicator";
    if (dynamic_cast<juce::ImageButton*> (c) != nullptr) return "ImageButton";
    if (dynamic_cast<juce::TextButton*> (c) != nullptr) return "TextButton";
    if (dynamic_cast<SliderTextBox*> (c) != nullptr) return "SliderTextBox";
    if (dynamic_cast<juce::Label*> (c) != nullptr) return "Label";
    return "unknown";
}

juce::String parameterIdOf (juce::Component* c)
{
    if (auto* knob = dynamic_cast<SliderCustom*> (c))
        return knob->getParameterID();

    if (auto* sw = dynamic_cast<SwitchCustom*> (c))
        return sw->getParameterID();

    if (auto* box = dynamic_cast<SliderTextBox*> (c))
        return box->getParameterID();

    return {};
}

// The stand-in frame a picture widget shows, or -1 for widgets without one.
int shownFrame (juce::Component* c)
{
    if (auto* knob = dynamic_cast<SliderCustom*> (c))
        return knob->getShownFrame();

    // An unbound switch draws the program's own picture, which carries no marker.
    if (auto* sw = dynamic_cast<SwitchCustom*> (c))
        return sw->getParameterID().isEmpty() ? -1 : (sw->getToggleState() ? 1 : 0);

    if (auto* meter = dynamic_cast<Indicator*> (c))
        return meter->getFrame();

    if (auto* lamp = dynamic_cast<LED*> (c))
        return lamp->getState() ? 1 : 0;

    return -1;
}

// The frame marker drawn in the widget's top-left pixel.
int drawnFrame (juce::Component& c)
{
    const auto snapshot = c.createComponentSnapshot (c.getLocalBounds());
    return art::decodeMarker (snapshot.getPixelAt (0, 0));
}

bool isStandardModel (const juce::String& model)
{
    return hasFirstSetPanel (model) || hasSecondSetPanel (model);
}

// The instance a model's panel is built for: its first one ("_1"; RND_542 exists only as "_2").
juce::String instanceOf (Session& session, const juce::String& model)
{
    return session.getDeviceParams (model + "_1").empty() && ! session.getDeviceParams (model + "_2").empty()
               ? model + "_2"
               : model + "_1";
}

// The device list a model's panel binds: its instance's; the two models without parameters
// borrow a long list so that their layout can be checked all the same.
const AudioParameter::ParameterList& listFor (Session& session, const juce::String& model)
{
    const auto& own = session.getDeviceParams (instanceOf (session, model));
    return own.empty() ? session.getDeviceParams ("RND_MBP_1") : own;
}

// Counts every value notice of the parameters it watches, from any source.
struct NoticeCounter : juce::AudioProcessorParameter::Listener
{
    explicit NoticeCounter (const AudioParameter::ParameterList& list) : watched (list)
    {
        for (auto* p : watched)
            p->addListener (this);
    }

    ~NoticeCounter() override
    {
        for (auto* p : watched)
            p->removeListener (this);
    }

    void parameterValueChanged (int, float) override { ++notices; }
    void parameterGestureChanged (int, bool) override {}

    const AudioParameter::ParameterList& watched;
    int notices = 0;
};

class SweepTest : public PanelTest
{
protected:
    std::unique_ptr<StandardPanel> buildWith (const juce::String& model, const AudioParameter::ParameterList& list)
    {
        const auto equip = record (model, instanceOf (session(), model));
        auto panel = hasFirstSetPanel (model) ? createFirstSetPanel (model, session(), equip, &list, {})
                                              : createSecondSetPanel (model, session(), equip, &list, {});
        return std::unique_ptr<StandardPanel> (dynamic_cast<StandardPanel*> (panel.release()));
    }
};

TEST_F (SweepTest, EveryPanelMatchesItsLayout)
{
    const auto layouts = readLayouts();
    ASSERT_EQ (layouts.size(), 78u);

    for (const auto& expected : layouts)
    {
        SCOPED_TRACE (expected.model);
        ASSERT_TRUE (isStandardModel (expected.model));

        const auto& list = listFor (session(), expected.model);
        auto panel = buildWith (expected.model, list);
        ASSERT_NE (panel, nullptr);

        const auto sizes = readFrameSizes (expected.model);
        EXPECT_EQ (juce::String (panel->getTable().background), expected.background);
        ASSERT_TRUE (sizes.count (expected.background) == 1);
        EXPECT_EQ (panel->getBackgroundBounds(), sizes.at (expected.background));
        panel->setBounds (panel->getBackgroundBounds());

        std::vector<ExpectedChild> shown, hidden;

        for (const auto& child : expected.children)
            (child.hidden ? hidden : shown).push_back (child);

        ASSERT_EQ (panel->getNumChildComponents(), (int) shown.size());

        const auto check = [&] (juce::Component* component, const ExpectedChild& child, int position)
        {
            SCOPED_TRACE ("child " + juce::String (position) + " " + child.kind + " " + child.image);
            EXPECT_EQ (kindOf (component), child.kind);

            // A child of the model's own (no table row) is checked by kind and bounds.
            if (child.kind == "Label")
            {
                EXPECT_EQ (component->getBounds(), juce::Rectangle<int> (child.x, child.y, child.width, child.height));
                return;
            }

            const auto row = panel->findRow (component);
            ASSERT_GE (row, 0);
            const auto& item = panel->getTable().items[(size_t) row];
            EXPECT_EQ (juce::String (item.image), child.image);
            EXPECT_EQ (item.control, child.control);

            if (child.control >= 0)
            {
                EXPECT_EQ (parameterIdOf (component), list[(size_t) child.control]->paramID);
            }

            if (child.hidden)
            {
                EXPECT_EQ (component->getParentComponent(), nullptr);
                return;
            }

            auto size = juce::Rectangle<int> (child.width, child.height);

            if (child.width < 0)
            {
                ASSERT_TRUE (sizes.count (child.image) == 1);
                size = sizes.at (child.image);
            }

            EXPECT_EQ (component->getBounds(), size.withPosition (child.x, child.y));

            const auto frame = shownFrame (component);

            if (frame >= 0 && component->getAlpha() == 1.0f && component->isEnabled())
            {
                EXPECT_EQ (drawnFrame (*component), frame);
            }
        };

        for (int i = 0; i < (int) shown.size(); ++i)
            check (panel->getChildComponent (i), shown[(size_t) i], i);

        for (const auto& child : hidden)
        {
            auto* component = panel->getControlWidget (child.control);
            ASSERT_NE (component, nullptr);
            check (component, child, -1);
        }

        // Gone, the panel leaves nothing listening: every parameter moves without a reader.
        panel.reset();

        for (auto* p : list)
            p->setValueNotifyingHost (1.0f - p->getValue());

        pumpMessages (5);
    }
}

TEST_F (SweepTest, TablesBindTheirDevicesControlsByName)
{
    for (const auto& model : panels::getModelIds())
    {
        if (! isStandardModel (model))
            continue;

        SCOPED_TRACE (model);
        const auto& list = session().getDeviceParams (instanceOf (session(), model));
        auto panel = buildWith (model, listFor (session(), model));
        ASSERT_NE (panel, nullptr);

        for (const auto& item : panel->getTable().items)
        {
            EXPECT_TRUE (juce::String (item.image).isEmpty() || juce::String (item.image).startsWith (model + "/"));

            if (! item.isBound() || list.empty())
                continue;

            // The widget of control i is the control the table names.
            auto* parameter = list[(size_t) item.control];
            EXPECT_EQ (parameter->getName (200).fromFirstOccurrenceOf (": ", false, false), juce::String (item.name))
                << item.control;

            // A stepped widget shows one frame per position of its parameter; the three selectors
            // of EL_DIST alone have one frame fewer than positions, as their device has.
            const bool stepped = item.kind == panels::Kind::SliderDiscrete || item.kind == panels::Kind::SwitchDiscrete;

            if (stepped && ! (model == "EL_DIST" && item.control <= 2))
            {
                const auto& range = parameter->getNormalisableRange();
                EXPECT_EQ ((int) range.start, 0) << item.name;
                EXPECT_EQ (item.frames, (int) (range.end - range.start) + 1) << item.name;
            }
        }
    }
}

TEST_F (SweepTest, AListOneEntryShortGivesNoPanelAndLeavesNothingBehind)
{
    for (const auto& model : panels::getModelIds())
    {
        if (! isStandardModel (model))
            continue;

        SCOPED_TRACE (model);
        const auto& full = listFor (session(), model);

        // The entries the table needs: one beyond its highest bound (or followed) control.
        int needed = 0;

        for (const auto& item : buildWith (model, full)->getTable().items)
            needed = juce::jmax (needed, item.control + 1, item.follows + 1);

        const AudioParameter::ParameterList shortList (full.begin(), full.begin() + needed - 1);
        NoticeCounter counter (full);

        EXPECT_THROW (buildWith (model, shortList), std::out_of_range);
        EXPECT_EQ (counter.notices, 0) << "a widget was built before the check";

        // Whatever listened during the attempt has gone: every parameter moves without a reader.
        for (auto* p : full)
            p->setValueNotifyingHost (1.0f - p->getValue());

        pumpMessages (5);

        // A list that holds every bound control but ends before controls without a widget still
        // yields a panel.
        if ((size_t) needed < full.size())
        {
            EXPECT_NE (buildWith (model, AudioParameter::ParameterList (full.begin(), full.begin() + needed)), nullptr);
        }
    }
}

TEST_F (SweepTest, LinkPairsCoupleTheirPartnersAloneAndDualListsNameTheirControls)
{
    for (const auto& expected : readLayouts())
    {
        const auto& list = session().getDeviceParams (instanceOf (session(), expected.model));

        if (list.empty())
            continue;

        SCOPED_TRACE (expected.model);
        auto panel = buildWith (expected.model, list);
        ASSERT_NE (panel, nullptr);

        // The dual-mono lists, element by element.
        const auto sliders = panel->getLinkSliders();
        const auto buttons = panel->getLinkButtons();
        ASSERT_EQ (sliders.size(), expected.dualSliders.size());
        ASSERT_EQ (buttons.size(), expected.dualButtons.size());

        for (size_t i = 0; i < sliders.size(); ++i)
            EXPECT_EQ (parameterIdOf (sliders[i]), list[(size_t) expected.dualSliders[i]]->paramID);

        for (size_t i = 0; i < buttons.size(); ++i)
            EXPECT_EQ (parameterIdOf (buttons[i]), list[(size_t) expected.dualButtons[i]]->paramID);

        // In Absolute mode each control moves exactly its partners with it.
        std::map<int, std::vector<int>> partners;

        for (const auto& link : expected.links)
        {
            partners[link.left].push_back (link.right);
            partners[link.right].push_back (link.left);
        }

        panel->setLinkMode (EquipComp::linkAbsolute);
        pumpMessages (20);

        const auto valueOf = [&] (size_t control)
        { return list[control]->convertFrom0to1 (list[control]->getValue()); };

        for (size_t control = 0; control < list.size(); ++control)
        {
            auto* widget = panel->getControlWidget ((int) control);

            if (widget == nullptr)
                continue;

            std::vector<float> before;

            for (size_t k = 0; k < list.size(); ++k)
                before.push_back (valueOf (k));

            if (auto* slider = dynamic_cast<juce::Slider*> (widget))
            {
                const auto target = slider->getValue() == slider->getMaximum() ? slider->getMinimum() : slider->getMaximum();
                slider->setValue (target, juce::sendNotificationSync);
            }
            else if (auto* button = dynamic_cast<juce::Button*> (widget))
            {
                if (button->getRadioGroupId() != 0)
                    continue;   // a radio group switches its other members by design

                button->setToggleState (! button->getToggleState(), juce::sendNotificationSync);
            }

            // Partners follow asynchronously.
            const auto& mine = partners[(int) control];
            pumpUntil ([&]
                       {
                           return std::all_of (mine.begin(), mine.end(),
                                               [&] (int k) { return valueOf ((size_t) k) == valueOf (control); });
                       }, 2000);
            pumpMessages (2);
            ASSERT_NE (valueOf (control), before[control]) << "control " << control << " did not move";

            for (size_t k = 0; k < list.size(); ++k)
            {
                if (k == control)
                    continue;

                if (std::find (mine.begin(), mine.end(), (int) k) != mine.end())
                    EXPECT_EQ (valueOf (k), valueOf (control)) << "partner " << k << " of " << control;
                else
                    EXPECT_EQ (valueOf (k), before[k]) << "control " << k << " moved with " << control;
            }
        }
    }
}

TEST_F (SweepTest, TheCatalogueBuildsEveryStandardPanelThoseWithoutParametersUnbound)
{
    for (const auto* model : { "LG_AR1", "CH_KOMP" })
    {
        EXPECT_TRUE (session().getDeviceParams (juce::String (model) + "_1").empty());
        const auto panel = createEquipComp (session(), record (model, juce::String (model) + "_1"));
        auto* standard = dynamic_cast<StandardPanel*> (panel.get());
        ASSERT_NE (standard, nullptr) << model;
        EXPECT_TRUE (standard->hasUnboundControls()) << model;
    }

    // Every standard model is built by the catalogue itself; only those two without parameters.
    for (const auto& model : panels::getModelIds())
    {
        if (isStandardModel (model))
        {
            const auto panel = createEquipComp (session(), record (model, instanceOf (session(), model)));
            auto* standard = dynamic_cast<StandardPanel*> (panel.get());
            ASSERT_NE (standard, nullptr) << model;
            EXPECT_EQ (standard->hasUnboundControls(), model == "LG_AR1" || model == "CH_KOMP") << model;
        }
    }

    // A table that has parameters still fails on an empty list.
    EXPECT_THROW (buildWith ("SSL_GCOMP", {}), std::out_of_range);
}
} // namespace
} // namespace tessivox::test
