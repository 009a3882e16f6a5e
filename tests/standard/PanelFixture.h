#pragma once

// What the standard panel tests share: the GUI fixture (a real processor and Session, offline or
// granted by the studio stand-in, the stand-in art, the look and feel) with helpers to build a
// model's panel and reach its rows, meters and controls.

#include "panels/standard/FirstSetModels.h"
#include "tests/support/gui/GuiFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace juce
{
// Rectangles in test messages as text.
inline void PrintTo (const Rectangle<int>& r, std::ostream* os) { *os << r.toString(); }
} // namespace juce

namespace tessivox::test
{
class PanelTest : public GuiTest
{
protected:
    // An offline processor; tests that need the studio call connect() themselves.
    void SetUp() override;

    // Runs after the folders and the deployment file are made, before the processor is built.
    virtual void beforeProcessor() {}

    // A device record as the studio announces it, with `numMeters` values.
    static EquipPtr record (const juce::String& model, const juce::String& instanceId, int numMeters = 8, int equipId = 17)
    {
        return makeEquip (equipId, instanceId, model, numMeters);
    }

    // The panel of an instance ("<model>_1" unless given), built with the instance's own
    // parameter list, at its background's size and visible.
    template <typename Panel>
    std::unique_ptr<Panel> make (const juce::String& model, const juce::String& instance = {}, int numMeters = 8)
    {
        const auto id = instance.isNotEmpty() ? instance : model + "_1";
        auto panel = std::make_unique<Panel> (session(), record (model, id, numMeters), &session().getDeviceParams (id));
        panel->setBounds (panel->getBackgroundBounds());
        panel->setVisible (true);
        return panel;
    }

    // The row the table feeds from meter index `meterIndex` (a meter, not a driven lamp).
    static int meterRow (const StandardPanel& panel, int meterIndex);

    // The row of the meter or lamp built with meter index `meterIndex` (driven lamps included).
    static int rowWithMeterIndex (const StandardPanel& panel, int meterIndex);

    // The component of a row, as the widget class it was built as.
    template <typename Widget>
    static Widget& rowWidget (const StandardPanel& panel, int row)
    {
        auto* widget = dynamic_cast<Widget*> (panel.getRowComponent (row));
        EXPECT_NE (widget, nullptr);
        return *widget;
    }

    template <typename Widget>
    static Widget& meterWidget (const StandardPanel& panel, int meterIndex)
    {
        return rowWidget<Widget> (panel, meterRow (panel, meterIndex));
    }

    // The widget of a control, as the class it was built as.
    template <typename Widget>
    static Widget& control (const StandardPanel& panel, int controlNumber)
    {
        auto* widget = dynamic_cast<Widget*> (panel.getControlWidget (controlNumber));
        EXPECT_NE (widget, nullptr);
        return *widget;
    }

    // Sets meter `index` of the panel's device and refreshes the panel.
    static void showMeter (StandardPanel& panel, int index, double value)
    {
        panel.getEquip()->setMeter (index, value);
        panel.refreshMeters();
    }

    // A left click on the component as the mouse gives it: press, then release.
    static void click (juce::Component& component);

    // A click as the toolkit delivers it to a button (posted, then handled).
    static void clickButton (juce::Button& button);

    // The parameter of control `control` of an instance, and its value in its own units.
    juce::RangedAudioParameter& controlParam (const juce::String& instanceId, int control);
    float valueOf (const juce::String& instanceId, int control);

    // Sets a control as the host does and lets the attachments catch up on the message thread.
    void setFromHost (const juce::String& instanceId, int control, float value);
};
} // namespace tessivox::test
