#pragma once

// A session connected to the studio stand-in whose rack holds the six devices with their own
// control traffic, and panels built by the catalogue as a chain slot builds them.

#include "panels/framework/FilmstripWidgets.h"
#include "panels/framework/PanelCatalogue.h"
#include "tests/standard/LayoutListing.h"
#include "tests/support/gui/GuiFixture.h"

#include <memory>
#include <vector>

namespace tessivox::test
{
enum SpecialDevice
{
    bricDevice = 31,
    tcDevice = 32,
    teleDevice = 33,
    sumDevice = 34,
    sslDevice = 35,
    limiterDevice = 36
};

inline std::vector<std::uint8_t> bytesOf (const std::string& data)
{
    return { data.begin(), data.end() };
}

inline std::vector<ClientAudio::equip_info> specialDevices()
{
    return { device (bricDevice, "BRIC_M7_1", "BRIC_M7", "Reverb One", 0),
             device (tcDevice, "TC_M5000_1", "TC_M5000", "Reverb Two", 2),
             device (teleDevice, "TELE_M15_1", "TELE_M15", "Tape", 2),
             device (sumDevice, "RND_SUM_1", "RND_SUM", "Summing", 0, 16),
             device (sslDevice, "SSL_BUSPLUS_1", "SSL_BUSPLUS", "Bus", 6),
             device (limiterDevice, "BM_LIM2_1", "BM_LIM2", "Limiter", 10) };
}

// Where a widget must stand in its panel; `what` names it in the messages.
struct Place
{
    juce::String what;
    const juce::Component* widget;
    juce::Rectangle<int> bounds;
};

inline void expectPlaces (const std::vector<Place>& places)
{
    for (const auto& place : places)
    {
        if (place.widget == nullptr)
            ADD_FAILURE() << "no widget: " << place.what;
        else
            EXPECT_EQ (place.widget->getBounds(), place.bounds) << place.what;
    }
}

// The size of one frame of a stand-in picture ("MODEL/file.png"), from its model's art manifest.
inline juce::Rectangle<int> frameOf (const juce::String& image)
{
    const auto sizes = readFrameSizes (image.upToFirstOccurrenceOf ("/", false, false));
    const auto found = sizes.find (image);
    return found != sizes.end() ? found->second : juce::Rectangle<int>();
}

// The panel's widget bound to the parameter of that display name, or null.
inline const juce::Component* boundTo (const juce::Component& panel, const juce::String& displayName)
{
    const auto id = displayName.replaceCharacter (' ', '_');

    for (auto* child : panel.getChildren())
    {
        if (auto* slider = dynamic_cast<SliderCustom*> (child); slider != nullptr && slider->getParameterID() == id)
            return slider;

        if (auto* button = dynamic_cast<SwitchCustom*> (child); button != nullptr && button->getParameterID() == id)
            return button;
    }

    return nullptr;
}

class SpecialPanelTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        ASSERT_TRUE (connect (specialDevices()));
    }

    void TearDown() override
    {
        panels.clear();
        GuiTest::TearDown();
    }

    // A panel of the device as the catalogue builds it, kept until the test ends (or the
    // caller releases it), laid out at its background's size.
    template <typename Panel>
    Panel& makePanel (int equipId, const PanelHeaderControls& header = {})
    {
        auto panel = createEquipComp (session(), session().getEquip (equipId), header);
        auto* typed = dynamic_cast<Panel*> (panel.get());

        if (typed == nullptr)
            throw std::runtime_error ("no panel of that model");

        panel->setBounds (panel->getBackgroundBounds().withPosition (0, 0));
        panels.push_back (std::move (panel));
        return *typed;
    }

    void releasePanels() { panels.clear(); }

    juce::RangedAudioParameter& named (const juce::String& displayName)
    {
        auto* p = session().getParameterState().getParameter (displayName.replaceCharacter (' ', '_'));

        if (p == nullptr)
            throw std::runtime_error ("no parameter " + displayName.toStdString());

        return *p;
    }

    // Sets a parameter's plain value as the host's automation does.
    void automate (const juce::String& displayName, float value)
    {
        auto& p = named (displayName);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    float plainValue (const juce::String& displayName)
    {
        auto& p = named (displayName);
        return p.convertFrom0to1 (p.getValue());
    }

    // The MIDI_CMD payloads the stand-in received for a device, oldest first.
    std::vector<std::vector<std::uint8_t>> midiSent (int equipId)
    {
        std::vector<std::vector<std::uint8_t>> sent;

        for (const auto& frame : studio.getFrames (ClientAudio::MIDI_CMD))
            if (frame.message->midi_cmd().equip_id() == equipId)
                sent.push_back (bytesOf (frame.message->midi_cmd().midi_data()));

        return sent;
    }

    // Waits until the stand-in has received `count` MIDI_CMD messages since the last clear.
    std::vector<std::vector<std::uint8_t>> waitForMidi (int equipId, int count)
    {
        pumpUntil ([&] { return (int) midiSent (equipId).size() >= count; });
        return midiSent (equipId);
    }

    // Signs in again after the link was lost.
    bool reconnect() { return RoadTest::connect(); }

    std::vector<std::unique_ptr<EquipComp>> panels;
};
} // namespace tessivox::test
