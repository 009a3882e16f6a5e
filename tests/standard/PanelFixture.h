#pragma once

// What the standard panel tests share: a processor (and with it a Session holding every device
// parameter) in test folders of its own, the image roots pointed at the stand-in art, and devices
// built as the studio announces them.

#include "core/MainProcessor.h"
#include "panels/standard/FirstSetModels.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <memory>

namespace juce
{
// Rectangles and points in test messages as text.
inline void PrintTo (const Rectangle<int>& r, std::ostream* os) { *os << r.toString(); }
} // namespace juce

namespace tessivox::test
{
class PanelTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    Session& session() { return processor->getSession(); }

    // A device record as the studio announces it: model and instance id, with `numMeters` values.
    EquipPtr makeEquip (const juce::String& model, const juce::String& instanceId, int numMeters = 8, int equipId = 17);

    // The panel the catalogue builds for the device; null when it builds none.
    std::unique_ptr<EquipComp> build (const EquipPtr& equip);

    // The panel of `model`'s first instance ("<model>_1"), built with its own parameter list.
    template <typename Panel>
    std::unique_ptr<Panel> make (const juce::String& model, const juce::String& instance = {}, int numMeters = 8)
    {
        const auto id = instance.isNotEmpty() ? instance : model + "_1";
        auto equip = makeEquip (model, id, numMeters);
        auto panel = std::make_unique<Panel> (session(), equip, &session().getDeviceParams (id));
        panel->setBounds (panel->getBackgroundBounds());
        panel->setVisible (true);
        return panel;
    }

    // The row the table feeds from meter index `meterIndex` (a meter, not a driven lamp).
    static int meterRow (const StandardPanel& panel, int meterIndex);

    template <typename Widget>
    static Widget& meterWidget (const StandardPanel& panel, int meterIndex)
    {
        auto* widget = dynamic_cast<Widget*> (panel.getRowComponent (meterRow (panel, meterIndex)));
        EXPECT_NE (widget, nullptr);
        return *widget;
    }

    // The component of a row, as the widget class it was built as.
    template <typename Widget>
    static Widget& rowWidget (const StandardPanel& panel, int row)
    {
        auto* widget = dynamic_cast<Widget*> (panel.getRowComponent (row));
        EXPECT_NE (widget, nullptr);
        return *widget;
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

    // The row of the meter or lamp built with meter index `meterIndex` (driven lamps included).
    static int rowWithMeterIndex (const StandardPanel& panel, int meterIndex);

    // A left click on the component as the mouse gives it: press, then release.
    static void click (juce::Component& component);

    // The parameter of control `control` of an instance.
    juce::RangedAudioParameter& parameter (const juce::String& instanceId, int control);

    // Sets a parameter as the host does (normalised value from its own value) and lets the
    // attachments catch up on the message thread.
    void setFromHost (juce::RangedAudioParameter& parameter, float value);

    ScopedTestFolders folders;
    std::unique_ptr<MainProcessor> processor;
};

// The stand-in art the build writes for the tests.
juce::File standinArt();
} // namespace tessivox::test
