// The second set's costly panels: FA_TMEQ (49 controls), ELY_ALPHA (45) and FR_315 (41) built with
// every picture cache emptied first (every picture decoded) and with it warm, each reporting how many
// picture files it loaded against how many distinct ones its table names; and one 30 ms refresh
// of RND_MBC, whose two ladders hold 44 LEDs, with the heap allocations it makes.

#include "bench/support/BenchRigs.h"
#include "panels/framework/PanelCatalogue.h"
#include "panels/framework/PictureCache.h"
#include "panels/standard/PanelEngine.h"
#include "tests/support/probe/AudioThreadProbe.h"

#include <set>

using namespace tessivox::bench;

namespace
{
// The heap allocations of the probed stretches so far (operator new and malloc in every form).
long allocationsSoFar()
{
    return (long) tessivox::test::getAudioThreadCounts()[tessivox::test::AudioThreadCounts::allocation];
}

EquipPtr record (const juce::String& model)
{
    return deviceRecord (model, 1, 8);
}

// The picture files the model's panel holds in the image cache.
int cachedPictures (const juce::String& model)
{
    const auto folder = tessivox::test::standinArtFolder().getChildFile ("Equipment").getChildFile (model);
    int count = 0;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
        if (juce::ImageCache::getFromHashCode (file.hashCode64()).isValid())
            ++count;

    return count;
}

// The distinct picture files the model's table names, background included.
int namedPictures (const StandardPanel& panel)
{
    std::set<juce::String> names { panel.getTable().background };

    for (const auto& item : panel.getTable().items)
    {
        if (*item.image != 0)
            names.insert (item.image);

        for (auto* led : item.leds)
            names.insert (led);
    }

    return (int) names.size();
}

void BM_Construction (benchmark::State& st, const char* model, bool cold)
{
    auto equip = record (model);

    timePanelBuilds (st, equip, cold ? Pictures::cold : Pictures::warm);

    // One more cold build: every picture it holds was read from its file once.
    pictures::releaseForTests();
    juce::ImageCache::releaseUnusedImages();
    auto panel = createEquipComp (panelRig().session(), equip);
    st.counters["files_loaded"] = cachedPictures (model);
    st.counters["files_named"] = namedPictures (dynamic_cast<const StandardPanel&> (*panel));
}

// One refresh with every LED and both bottom meters changing, and the same painted.
void BM_RndMbcRefresh (benchmark::State& st, bool paint)
{
    auto equip = record ("RND_MBC");
    auto panel = createEquipComp (panelRig().session(), equip);
    panel->setBounds (panel->getBackgroundBounds());
    panel->setVisible (true);
    juce::Image canvas (juce::Image::ARGB, panel->getWidth(), panel->getHeight(), true);
    const double masks[] = { (double) 0x2AAAAA, (double) 0x155555 };
    long made = 0, refreshes = 0;
    int turn = 0;

    for (auto _ : st)
    {
        for (int index = 0; index < 4; ++index)
            equip->setMeter (index, masks[(turn + index) & 1]);

        ++turn;
        const auto before = allocationsSoFar();
        {
            const tessivox::test::ScopedAudioThreadProbe probe;
            panel->refreshMeters();
        }
        made += allocationsSoFar() - before;
        ++refreshes;

        if (paint)
        {
            juce::Graphics g (canvas);
            panel->paintEntireComponent (g, false);
        }
    }

    st.counters["allocations_per_refresh"] = (double) made / (double) juce::jmax (1L, refreshes);
}

void registerAll()
{
    for (const auto* model : { "FA_TMEQ", "ELY_ALPHA", "FR_315" })
    {
        benchmark::RegisterBenchmark ((juce::String ("BM_Cold/") + model).toRawUTF8(), BM_Construction, model, true)
            ->Unit (benchmark::kMicrosecond);
        benchmark::RegisterBenchmark ((juce::String ("BM_Warm/") + model).toRawUTF8(), BM_Construction, model, false)
            ->Unit (benchmark::kMicrosecond);
    }

    benchmark::RegisterBenchmark ("BM_RndMbcRefresh", BM_RndMbcRefresh, false)->Unit (benchmark::kMicrosecond);
    benchmark::RegisterBenchmark ("BM_RndMbcRefreshAndPaint", BM_RndMbcRefresh, true)->Unit (benchmark::kMicrosecond);
}
} // namespace

int main (int argc, char** argv)
{
    registerAll();
    return runOnPanelRig (argc, argv);
}
