// Building panels must stay cheap (a chain of nine is rebuilt on every rack edit and every time the
// editor opens), and the 30 ms meter refresh of the selected slot runs on the message thread.
//
// Cold construction empties every picture cache first, so every picture is decoded again; a panel
// shown again after a pause finds what the instance kept after the toolkit's image cache let go of
// the unused pictures; warm construction finds them as the last build left them. Every model the
// catalogue builds takes part.

#include "bench/support/BenchRigs.h"
#include "panels/framework/Lamps.h"
#include "panels/framework/PanelCatalogue.h"

namespace
{
using namespace tessivox::bench;

EquipPtr record (const juce::String& model, int id = 1)
{
    return deviceRecord (model, id, 32);
}

juce::StringArray builtModels()
{
    juce::StringArray models;

    for (const auto& model : panels::getModelIds())
        if (panels::hasPanelClass (model))
            models.add (model);

    return models;
}

void BM_PanelConstruction (benchmark::State& st, Pictures pictures)
{
    const auto models = builtModels();
    const auto model = models[(int) st.range (0) % models.size()];
    auto equip = record (model);
    st.SetLabel (model.toStdString());

    // The catalogue builds no panel where the instance's parameter list is too short for its
    // table; such a model is reported, not timed.
    if (createEquipComp (panelRig().session(), equip) == nullptr)
    {
        st.SkipWithError ("no panel for the model's first instance");
        return;
    }

    timePanelBuilds (st, equip, pictures);
}

void BM_PanelCold (benchmark::State& st) { BM_PanelConstruction (st, Pictures::cold); }
void BM_PanelAgain (benchmark::State& st) { BM_PanelConstruction (st, Pictures::afterPause); }
void BM_PanelWarm (benchmark::State& st) { BM_PanelConstruction (st, Pictures::warm); }

void registerPanels()
{
    const auto count = builtModels().size();
    benchmark::RegisterBenchmark ("BM_PanelCold", BM_PanelCold)->DenseRange (0, count - 1)->Unit (benchmark::kMicrosecond);
    benchmark::RegisterBenchmark ("BM_PanelAgain", BM_PanelAgain)->DenseRange (0, count - 1)->Unit (benchmark::kMicrosecond);
    benchmark::RegisterBenchmark ("BM_PanelWarm", BM_PanelWarm)->DenseRange (0, count - 1)->Unit (benchmark::kMicrosecond);
}

// A chain of nine slots, each panel of a different built model (repeating when fewer exist).
void BM_NineSlotChain (benchmark::State& st)
{
    const auto models = builtModels();
    std::vector<EquipPtr> records;

    for (int i = 0; i < 9; ++i)
        records.push_back (record (models[i % models.size()], i + 1));

    for (auto _ : st)
    {
        std::vector<std::unique_ptr<EquipComp>> chain;

        for (auto& record : records)
            chain.push_back (createEquipComp (panelRig().session(), record));

        benchmark::DoNotOptimize (chain.data());
    }
}
BENCHMARK (BM_NineSlotChain)->Unit (benchmark::kMicrosecond);

// One refresh of a meter-heavy panel: 16 needle meters, 4 segment bars, 8 lamps and 4 colour lamps
// read from the device record, each repainted, then painted once.
class MeterPanel : public EquipComp
{
public:
    MeterPanel (Session& s, EquipPtr e) : EquipComp (s, std::move (e), "TEST/panel_bg.png")
    {
        layout.count = 30;
        layout.width = 13;
        layout.height = 3;
        layout.step = 4.0f;
        layout.onColours.assign (30, 0xFF3F97F0);
        style = { true, 8, 8, 0xFFFF0015 };

        for (int i = 0; i < 16; ++i)
            add (meters, std::make_unique<Indicator> (i, "TEST/meter_120f.png", 120), i * 24, 0);
        for (int i = 0; i < 4; ++i)
            add (bars, std::make_unique<FillBitMapIndicator> (16 + i, layout), 400 + i * 16, 0);
        for (int i = 0; i < 8; ++i)
            add (lamps, std::make_unique<FillLEDIndicator> (20 + i, style), i * 10, 100);
        for (int i = 0; i < 4; ++i)
            add (colours, std::make_unique<RGBIndicator> (28 + i, 10, 10), 100 + i * 12, 100);

        setSize (480, 120);
    }

    void refreshMeters() override
    {
        for (auto& m : meters) { m->setValue ((float) getMeterValue (m->getMeterIndex())); m->repaint(); }
        for (auto& b : bars) { b->setBitsFromMeter (getMeterValue (b->getMeterIndex())); b->repaint(); }
        for (auto& l : lamps) { l->setLevelFromMeter (getMeterValue (l->getMeterIndex())); l->repaint(); }
        for (auto& c : colours) { c->setLampColourFromMeter (getMeterValue (c->getMeterIndex())); c->repaint(); }
    }

private:
    template <typename Widget>
    void add (std::vector<std::unique_ptr<Widget>>& list, std::unique_ptr<Widget> widget, int x, int y)
    {
        widget->setBounds (x, y, 20, 20);
        addAndMakeVisible (*widget);
        list.push_back (std::move (widget));
    }

    FillBitMapLayout layout;
    FillLEDStyle style;
    std::vector<std::unique_ptr<Indicator>> meters;
    std::vector<std::unique_ptr<FillBitMapIndicator>> bars;
    std::vector<std::unique_ptr<FillLEDIndicator>> lamps;
    std::vector<std::unique_ptr<RGBIndicator>> colours;
};

void BM_MeterRefreshAndPaint (benchmark::State& st)
{
    auto equip = record ("TEST");
    MeterPanel panel (panelRig().session(), equip);
    juce::Image canvas (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
    juce::Random random (1);

    for (auto _ : st)
    {
        for (int i = 0; i < 32; ++i)
            equip->setMeter (i, i < 16 ? random.nextDouble() : (double) random.nextInt (1 << 30));

        panel.refreshMeters();
        juce::Graphics g (canvas);
        panel.paintEntireComponent (g, false);
    }
}
BENCHMARK (BM_MeterRefreshAndPaint)->Unit (benchmark::kMicrosecond);

// The control bridge's change path, as host automation calls it for every parameter change.
void BM_ParameterChanged (benchmark::State& st)
{
    auto equip = record ("NEVE_33609N");
    EquipComp panel (panelRig().session(), equip, {});
    const auto id = panel.getParams().back()->paramID;

    for (auto _ : st)
        panel.parameterChanged (id, 0.5f);
}
BENCHMARK (BM_ParameterChanged)->Unit (benchmark::kNanosecond);
} // namespace

int main (int argc, char** argv)
{
    registerPanels();
    return runOnPanelRig (argc, argv);
}
