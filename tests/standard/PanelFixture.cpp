#include "tests/standard/PanelFixture.h"

#include "panels/framework/ImageRoots.h"
#include "panels/framework/PanelCatalogue.h"

namespace tessivox::test
{
juce::File standinArt()
{
    return juce::File (TESSIVOX_STANDIN_ART_DIR);
}

void PanelTest::SetUp()
{
    ImageRoots::setForTests ({ standinArt().getChildFile ("Equipment"), standinArt().getChildFile ("Thumbs"),
                               standinArt().getChildFile ("Backgrounds") });
    processor = std::make_unique<MainProcessor>();
}

void PanelTest::TearDown()
{
    processor.reset();
    ImageRoots::clearForTests();
}

EquipPtr PanelTest::makeEquip (const juce::String& model, const juce::String& instanceId, int numMeters, int equipId)
{
    ClientAudio::equip_info info;
    info.set_equip_id (equipId);
    info.set_short_name (instanceId.toStdString());
    info.set_model (model.toStdString());
    info.set_long_name (model.toStdString());
    info.set_num_meters (numMeters);
    info.set_channels (2);
    info.set_enabled (true);
    return std::make_shared<Equip> (info, false);
}

std::unique_ptr<EquipComp> PanelTest::build (const EquipPtr& equip)
{
    return createEquipComp (session(), equip);
}

int PanelTest::meterRow (const StandardPanel& panel, int meterIndex)
{
    const auto& items = panel.getTable().items;

    for (size_t row = 0; row < items.size; ++row)
        if (items[row].meter == meterIndex && items[row].feed != panels::Feed::None)
            return (int) row;

    ADD_FAILURE() << "no meter of index " << meterIndex;
    return -1;
}

int PanelTest::rowWithMeterIndex (const StandardPanel& panel, int meterIndex)
{
    const auto& items = panel.getTable().items;

    for (size_t row = 0; row < items.size; ++row)
        if (items[row].meter == meterIndex)
            return (int) row;

    ADD_FAILURE() << "no row of meter index " << meterIndex;
    return -1;
}

void PanelTest::click (juce::Component& component)
{
    const auto centre = component.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    const auto event = [&] (juce::ModifierKeys mods)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), centre, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &component, &component, now, centre, now, 1, false);
    };

    component.mouseDown (event (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    component.mouseUp (event (juce::ModifierKeys()));
}

juce::RangedAudioParameter& PanelTest::parameter (const juce::String& instanceId, int control)
{
    return *session().getDeviceParams (instanceId).at ((size_t) control);
}

void PanelTest::setFromHost (juce::RangedAudioParameter& p, float value)
{
    p.setValueNotifyingHost (p.convertTo0to1 (value));
    pumpMessages (20);
}
} // namespace tessivox::test
