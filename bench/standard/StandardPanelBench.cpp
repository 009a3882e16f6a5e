// The standard panels on the message thread: building the largest tables (a slot rebuilds its
// panel on every rack edit and whenever the editor opens) and one meter refresh of the panels
// whose meters move most, which the equipment page runs every 30 ms for the selected slot.
//
// Cold construction empties every picture cache first, so every picture is decoded again; warm
// construction finds them cached. The refresh reports the median and the 99th percentile of
// single calls, each with fresh meter values, and once more with the panel painted afterwards.

#include "bench/support/BenchRigs.h"
#include "panels/standard/FirstSetModels.h"

#include <algorithm>
#include <chrono>

namespace
{
using namespace tessivox::bench;

// The model's panel with the parameter list of its first instance, at its background's size.
template <typename Panel>
std::unique_ptr<Panel> build (const juce::String& model, const EquipPtr& equip)
{
    auto& session = panelRig().session();
    auto panel = std::make_unique<Panel> (session, equip, &session.getDeviceParams (model + "_1"));
    panel->setBounds (panel->getBackgroundBounds());
    return panel;
}

template <typename Panel>
void construction (benchmark::State& st, const char* model, bool cold)
{
    const auto equip = deviceRecord (model, 1, 8);

    for (auto _ : st)
    {
        preparePictures (st, cold ? Pictures::cold : Pictures::warm);

        auto panel = build<Panel> (model, equip);
        benchmark::DoNotOptimize (panel.get());
    }

    st.counters["rows"] = (double) build<Panel> (model, equip)->getTable().items.size;
}

// Single refreshes timed one by one; `paint` adds the panel's whole paint after each.
template <typename Panel>
void refresh (benchmark::State& st, const char* model, bool paint)
{
    const auto equip = deviceRecord (model, 1, 8);
    auto panel = build<Panel> (model, equip);
    juce::Image canvas (juce::Image::ARGB, juce::jmax (1, panel->getWidth()), juce::jmax (1, panel->getHeight()), true);
    juce::Random random (7);
    std::vector<double> microseconds;
    microseconds.reserve (100000);

    for (auto _ : st)
    {
        // Level meters and lamps move between 0 and 1, bars get fresh masks.
        for (int i = 0; i < equip->getNumMeters(); ++i)
            equip->setMeter (i, i < 2 && juce::String (model) == "SSL_FUSION" ? (double) random.nextInt (1 << 15)
                                                                              : random.nextDouble());

        const auto start = std::chrono::steady_clock::now();
        panel->refreshMeters();

        if (paint)
        {
            juce::Graphics g (canvas);
            panel->paintEntireComponent (g, false);
        }

        microseconds.push_back (std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count());
    }

    if (! microseconds.empty())
    {
        std::sort (microseconds.begin(), microseconds.end());
        st.counters["median_us"] = microseconds[microseconds.size() / 2];
        st.counters["p99_us"] = microseconds[std::min (microseconds.size() - 1, microseconds.size() * 99 / 100)];
    }
}

void BM_MapaCold (benchmark::State& st) { construction<MA_MAPA> (st, "MA_MAPA", true); }
void BM_MapaWarm (benchmark::State& st) { construction<MA_MAPA> (st, "MA_MAPA", false); }
void BM_MaagCold (benchmark::State& st) { construction<MAAG_K> (st, "MAAG_K", true); }
void BM_MaagWarm (benchmark::State& st) { construction<MAAG_K> (st, "MAAG_K", false); }
void BM_RndMbpCold (benchmark::State& st) { construction<RND_MBP> (st, "RND_MBP", true); }
void BM_RndMbpWarm (benchmark::State& st) { construction<RND_MBP> (st, "RND_MBP", false); }
BENCHMARK (BM_MapaCold)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_MapaWarm)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_MaagCold)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_MaagWarm)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_RndMbpCold)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_RndMbpWarm)->Unit (benchmark::kMicrosecond);

void BM_MaagRefresh (benchmark::State& st) { refresh<MAAG_K> (st, "MAAG_K", false); }
void BM_FusionRefresh (benchmark::State& st) { refresh<SSL_FUSION> (st, "SSL_FUSION", false); }
void BM_MaagRefreshAndPaint (benchmark::State& st) { refresh<MAAG_K> (st, "MAAG_K", true); }
void BM_FusionRefreshAndPaint (benchmark::State& st) { refresh<SSL_FUSION> (st, "SSL_FUSION", true); }
BENCHMARK (BM_MaagRefresh)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FusionRefresh)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_MaagRefreshAndPaint)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FusionRefreshAndPaint)->Unit (benchmark::kMicrosecond);
} // namespace

int main (int argc, char** argv)
{
    return tessivox::bench::runOnPanelRig (argc, argv);
}
