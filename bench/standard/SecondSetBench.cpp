// The second set's costly panels: FA_TMEQ (49 controls), ELY_ALPHA (45) and FR_315 (41) built with
// the image cache emptied first (every picture decoded) and with it warm, each reporting how many
// picture files it loaded against how many distinct ones its table names; and one 30 ms refresh
// of RND_MBC, whose two ladders hold 44 LEDs, with the heap allocations it makes.

#include "core/Folders.h"
#include "core/MainProcessor.h"
#include "panels/framework/ImageRoots.h"
#include "panels/framework/PanelCatalogue.h"
#include "panels/standard/PanelEngine.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <set>

namespace
{
std::atomic<long> allocations { 0 };
} // namespace

// Counts every heap allocation of the program.
void* operator new (std::size_t size)
{
    allocations.fetch_add (1, std::memory_order_relaxed);

    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void operator delete (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }

namespace
{
const juce::File art (TESSIVOX_STANDIN_ART_DIR);

struct Rig
{
    Rig()
    {
        root.createDirectory();
        Folders::setBasesForTests ({ root.getChildFile ("user"), root.getChildFile ("common"), root.getChildFile ("desktop"),
                                     root.getChildFile ("home") });
        ImageRoots::setForTests ({ art.getChildFile ("Equipment"), art.getChildFile ("Thumbs"), art.getChildFile ("Backgrounds") });
        processor = std::make_unique<MainProcessor>();
    }

    ~Rig()
    {
        processor.reset();
        ImageRoots::clearForTests();
        Folders::clearBasesForTests();
        root.deleteRecursively();
    }

    static EquipPtr record (const juce::String& model)
    {
        ClientAudio::equip_info info;
        info.set_equip_id (1);
        info.set_model (model.toStdString());
        info.set_short_name ((model + "_1").toStdString());
        info.set_num_meters (8);
        info.set_channels (2);
        return std::make_shared<Equip> (info, false);
    }

    Session& session() { return processor->getSession(); }

    juce::ScopedJuceInitialiser_GUI gui;
    juce::File root { juce::File::createTempFile ("tessivox-bench") };
    std::unique_ptr<MainProcessor> processor;
};

Rig& rig()
{
    static Rig instance;
    return instance;
}

// The picture files the model's panel holds in the image cache.
int cachedPictures (const juce::String& model)
{
    int count = 0;

    for (const auto& file : art.getChildFile ("Equipment").getChildFile (model).findChildFiles (juce::File::findFiles, false))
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
    auto equip = Rig::record (model);

    for (auto _ : st)
    {
        if (cold)
        {
            st.PauseTiming();
            juce::ImageCache::releaseUnusedImages();
            st.ResumeTiming();
        }

        auto panel = createEquipComp (rig().session(), equip);
        panel->setBounds (panel->getBackgroundBounds());
        benchmark::DoNotOptimize (panel.get());
    }

    // One more cold build: every picture it holds was read from its file once.
    juce::ImageCache::releaseUnusedImages();
    auto panel = createEquipComp (rig().session(), equip);
    st.counters["files_loaded"] = cachedPictures (model);
    st.counters["files_named"] = namedPictures (dynamic_cast<const StandardPanel&> (*panel));
}

// One refresh with every LED and both bottom meters changing, and the same painted.
void BM_RndMbcRefresh (benchmark::State& st, bool paint)
{
    auto equip = Rig::record ("RND_MBC");
    auto panel = createEquipComp (rig().session(), equip);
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
        const auto before = allocations.load (std::memory_order_relaxed);
        panel->refreshMeters();
        made += allocations.load (std::memory_order_relaxed) - before;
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
    rig();
    registerAll();
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
