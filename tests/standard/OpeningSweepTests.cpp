// Opening a panel never changes the user's settings: every model of the catalogue (standard and
// special panels alike), its device's controls saved away from their defaults, is opened while the
// studio stand-in grants the link. Building the panel changes no parameter of the processor, and
// what it sends carries the saved values.
//
// The saved state is one the panels keep: a radio group has exactly one member on, the last in
// control order. (A panel built with more than one on switches all but one off by its own rule, as
// the tape transport is switched to Stop when its panel is built; those are the panels' own rules
// for states they cannot show, not settings that opening a panel loses.)

#include "tests/support/gui/GuiFixture.h"

#include "Common/Envelope.h"
#include "panels/framework/FilmstripWidgets.h"
#include "panels/framework/PanelCatalogue.h"

#include <algorithm>
#include <map>

namespace tessivox::test
{
using namespace ClientAudio;

namespace
{
// The instance a model's panel is built for: its first one ("_1"; RND_542 exists only as "_2").
juce::String instanceOf (Session& session, const juce::String& model)
{
    return session.getDeviceParams (model + "_1").empty() && ! session.getDeviceParams (model + "_2").empty()
               ? model + "_2"
               : model + "_1";
}

// A legal value away from the parameter's default: its far end of the range.
float savedValueFor (const juce::RangedAudioParameter& p)
{
    return p.getDefaultValue() < 0.5f ? 1.0f : 0.0f;
}

// The parameter IDs of the switches of each radio group in and below the component.
void collectRadioGroups (juce::Component& component, std::map<int, std::vector<juce::String>>& groups)
{
    for (auto* child : component.getChildren())
    {
        if (auto* sw = dynamic_cast<SwitchCustom*> (child); sw != nullptr && sw->getRadioGroupId() != 0
                                                            && sw->getParameterID().isNotEmpty())
            groups[sw->getRadioGroupId()].push_back (sw->getParameterID());

        collectRadioGroups (*child, groups);
    }
}
} // namespace

class OpeningSweep : public GuiTest
{
protected:
    struct Model
    {
        juce::String model, instance;
        int equipId = 0;
    };

    // Every catalogue model whose device has controls, granted as one device each.
    std::vector<Model> models;

    void SetUp() override
    {
        GuiTest::SetUp();
        makeOfflineProcessor();
        std::vector<equip_info> devices;

        for (const auto& model : panels::getModelIds())
        {
            const auto instance = instanceOf (session(), model);

            if (session().getDeviceParams (instance).empty())
                continue;

            models.push_back ({ model, instance, (int) models.size() + 1 });
            devices.push_back (device (models.back().equipId, instance.toStdString(), model.toStdString(),
                                       model.toStdString(), 8));
        }

        ASSERT_TRUE (connect (devices));
    }
};

TEST_F (OpeningSweep, BuildingAnyPanelChangesNoParameterAndSendsOnlySavedValues)
{
    ASSERT_EQ (models.size(), 82u) << "every model but the twelve whose devices have no controls";

    // The user's settings: every control of every device away from its default, each radio group
    // with its last member on (the groups as a first building of each panel shows them).
    std::map<juce::String, float> saved;

    for (const auto& m : models)
    {
        const auto& list = session().getDeviceParams (m.instance);

        for (auto* p : list)
            saved[p->paramID] = savedValueFor (*p);

        std::map<int, std::vector<juce::String>> groups;
        collectRadioGroups (*createEquipComp (session(), equip (m.equipId)), groups);

        for (const auto& [group, members] : groups)
        {
            const auto position = [&] (const juce::String& id)
            {
                return std::find_if (list.begin(), list.end(), [&] (auto* p) { return p->paramID == id; }) - list.begin();
            };

            const auto last = *std::max_element (members.begin(), members.end(), [&] (const auto& a, const auto& b)
                                                 { return position (a) < position (b); });

            for (const auto& id : members)
                saved[id] = id == last ? 1.0f : 0.0f;
        }
    }

    pump (300);   // what the first buildings sent goes out before the sweep

    for (const auto& m : models)
    {
        SCOPED_TRACE (m.model.toStdString());

        for (const auto& [id, value] : saved)
            if (parameter (id)->getValue() != value)
                parameter (id)->setValueNotifyingHost (value);

        pump (20);
        clearSent();

        auto panel = createEquipComp (session(), equip (m.equipId));
        ASSERT_NE (panel, nullptr);
        panel->setBounds (0, 0, 1200, 400);
        panel->setVisible (true);
        pump (250);   // the first opening's controls go out 100 ms after building

        for (const auto& [id, value] : saved)
            EXPECT_EQ (parameter (id)->getValue(), value) << "building changed " << id;

        const auto& list = session().getDeviceParams (m.instance);

        for (const auto& message : sent (SET_CONTROL))
        {
            const auto& control = message->set_control();
            EXPECT_EQ (control.equip_id(), m.equipId);
            ASSERT_LT ((size_t) control.control_id(), list.size());
            const auto* p = list[(size_t) control.control_id()];
            EXPECT_EQ (control.value(), p->convertFrom0to1 (saved[p->paramID])) << p->paramID;
        }

        EXPECT_TRUE (sent (CONTROLS).empty()) << "a whole state sent by building";

        panel.reset();
        pump (10);
    }
}
} // namespace tessivox::test
