// The chain-slot pieces as the equipment page uses them, on a processor linked to the studio
// stand-in, with the stand-in art:
//
//   BM_NineSlotChain/cold    building nine slot tiles (headers, panels, gain strips) and ten meter
//                            panels with every picture cache emptied first;
//   BM_NineSlotChain/again   the same after the toolkit's image cache let go of the unused
//                            pictures, as a reopened editor finds them after a pause;
//   BM_NineSlotChain/warm    the same with the pictures cached, as a rebuild of the strip finds them;
//   BM_MessageThreadLoad     the message thread's CPU time per second of wall time with those nine
//                            slots and the page's 30 ms refresh, off the screen, idle (0) and while
//                            the host plays, the link levels and the devices' meters moving (1);
//                            and the whole editor as a user sees it while the host plays (2): in a
//                            window of the desktop (the virtual display's), on EQUIPMENT with the
//                            first slot's panel open, painted, with the same levels and meters
//                            moving (counter "paints_per_s": the window's repaints). Counter "cpu_ms_per_s" (and
//                            "core_pct", the same in percent of one core); the processor's own
//                            message-thread work without any slot (-1) is the baseline to subtract.
//                            All of them wait for messages in the event loop's poll, so that idle
//                            time costs none of the thread's CPU in any of them;
//   BM_AudioLinksPerRackEdit the SET_AUDIO_LINK messages the stand-in receives for one change of
//                            the rack (a mix moved, a gain moved): counter "messages".

#include "Common/Envelope.h"
#include "bench/support/BenchRigs.h"
#include "editor/MainEditor.h"
#include "panels/framework/EquipPanelComp.h"
#include "panels/framework/MeterComp.h"

#include <X11/Xlib.h>

#include <atomic>
#include <ctime>
#include <thread>

using namespace ClientAudio;
using tessivox::test::pumpMessages;

namespace
{
constexpr int numSlots = 9;

// Nine stereo devices of the catalogue, with instance ids the parameter set knows.
const char* const models[numSlots] = { "SSL_GCOMP", "NEVE_33609N", "UA_1176", "PU_EQP1A", "API_2500P",
                                       "MA_VAMU", "WAVES_L2", "TC_CV", "AD_HAM2" };

std::vector<equip_info> studioDevices()
{
    std::vector<equip_info> devices;

    for (int i = 0; i < numSlots; ++i)
    {
        equip_info info;
        info.set_equip_id (i + 1);
        info.set_model (models[i]);
        info.set_short_name (std::string (models[i]) + "_1");
        info.set_long_name (std::string ("Device ") + models[i]);
        info.set_manufacturer ("Maker");
        info.set_converter ("Converter");
        info.set_num_meters (16);
        info.set_channels (2);
        info.set_enabled (true);
        devices.push_back (info);
    }

    return devices;
}

double threadCpuMs()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
}

// One processor linked to the stand-in with its nine slots, shared by every benchmark.
struct Rig : tessivox::bench::LinkedRig
{
    Rig() : LinkedRig (studioDevices())
    {
        linked = link();
        fillRack (1, numSlots);
    }
};

// Built and released by main, inside the toolkit's lifetime.
std::unique_ptr<Rig> theRig;

Rig& rig()
{
    return *theRig;
}

// The strip of the equipment page: tiles, their headers (the first one shown), meter panels,
// and the page's 30 ms refresh.
class Strip : public juce::Component, private juce::Timer
{
public:
    explicit Strip (Session& s) : session (s)
    {
        setSize (1230, 670);
        auto rack = s.getParameterState().state.getChildWithName ("rack");

        for (int i = 0; i < rack.getNumChildren() - 1; ++i)
        {
            auto* tile = tiles.add (new SingleEquipPanelComp (i, s, rack.getChild (i)));
            meters.add (new SingleMeterPanelComp (i, s, rack.getChild (i)));
            addAndMakeVisible (tile);
            addAndMakeVisible (meters.getLast());
            addChildComponent (*tile->getHeader());
            tile->getHeader()->setVisible (i == 0);
            meters.getLast()->setBounds (16 + 154 * i, 72, 15, 123);
            tile->setBounds (36 + 154 * i, 72, 128, 123);
            tile->getHeader()->setBounds (0, 230, 1230, 433);
        }

        meters.add (new OutputMeterPanelComp (tiles.size(), s));
        addAndMakeVisible (meters.getLast());
    }

    ~Strip() override { stopTimer(); }

    void startRefreshing() { startTimer (30); }

    int countPanels() const
    {
        int n = 0;

        for (auto* tile : tiles)
            n += tile->getHeader()->getCurrentPanel() != nullptr ? 1 : 0;

        return n;
    }

private:
    void timerCallback() override
    {
        for (auto* tile : tiles)
            tile->updateAnalogState();

        for (auto* meter : meters)
            meter->updateLevels();

        tiles[0]->getHeader()->refreshMeters();
    }

    Session& session;
    juce::OwnedArray<EquipPanelComp> tiles;
    juce::OwnedArray<MeterPanelComp> meters;
};

void BM_NineSlotChain (benchmark::State& state)
{
    auto& r = rig();
    const auto how = (tessivox::bench::Pictures) state.range (0);
    int panels = 0;

    for (auto _ : state)
    {
        tessivox::bench::preparePictures (state, how);

        auto strip = std::make_unique<Strip> (r.session());
        panels = strip->countPanels();

        state.PauseTiming();
        strip.reset();
        pumpMessages (5);   // the headers' and strips' first notifications
        state.ResumeTiming();
    }

    state.counters["panels"] = panels;
    state.SetLabel (tessivox::bench::describe (how));
}
BENCHMARK (BM_NineSlotChain)
    ->Arg ((int) tessivox::bench::Pictures::cold)
    ->Arg ((int) tessivox::bench::Pictures::afterPause)
    ->Arg ((int) tessivox::bench::Pictures::warm)
    ->Unit (benchmark::kMillisecond);

// The host's window around the whole editor, on the desktop, with a transparent layer over it
// that counts the window's repaints (it is painted with whatever part below it is painted).
class EditorWindow : public juce::Component
{
public:
    explicit EditorWindow (MainProcessor& processor) : editor (processor.createEditor())
    {
        addAndMakeVisible (*editor);
        setSize (editor->getWidth(), editor->getHeight());
        counter.setInterceptsMouseClicks (false, false);
        counter.setBounds (getLocalBounds());
        addAndMakeVisible (counter);
        addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        setTopLeftPosition (40, 40);
        setVisible (true);
    }

    ~EditorWindow() override
    {
        removeFromDesktop();
        removeAllChildren();
        editor.reset();
    }

    int getPaints() const noexcept { return counter.paints; }

private:
    struct PaintCounter : juce::Component
    {
        void paint (juce::Graphics&) override { ++paints; }
        int paints = 0;
    };

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    PaintCounter counter;
};

void BM_MessageThreadLoad (benchmark::State& state)
{
    auto& r = rig();
    const auto mode = state.range (0);
    const bool streaming = mode >= 1;
    std::unique_ptr<Strip> strip;
    std::unique_ptr<EditorWindow> window;

    if (mode == 0 || mode == 1)
    {
        strip = std::make_unique<Strip> (r.session());
        strip->startRefreshing();
    }
    else if (mode == 2)
    {
        r.session().getUiState().setAttribute ("tab", MainEditor::equipmentTabIndex);
        window = std::make_unique<EditorWindow> (r.processor);

        if (! tessivox::bench::dispatchBlockingUntil ([&] { return window->getPaints() > 0; }, 5000))
        {
            state.SkipWithError ("the editor's window was never painted (no display?)");
            return;
        }
    }

    pumpMessages (300);

    // The devices' records, whose meters the studio's readings move while the host plays.
    std::vector<EquipPtr> devices;

    for (int id = 1; id <= numSlots; ++id)
        if (auto device = r.session().getEquip (id))
            devices.push_back (device);

    // The host's audio thread: blocks every 10 ms, link levels and meters moving with them.
    struct Host : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setIsPlaying (true);
            info.setTimeInSamples (0);
            return info;
        }
    } host;

    std::atomic<bool> running { streaming };
    std::thread audio;

    if (streaming)
    {
        r.processor.setPlayHead (&host);
        r.processor.prepareToPlay (48000.0, 480);

        audio = std::thread ([&]
        {
            juce::AudioBuffer<float> block (2, 480);
            juce::MidiBuffer midi;

            for (int n = 0; running; ++n)
            {
                block.clear();
                r.processor.processBlock (block, midi);

                for (int link = 0; link <= numSlots; ++link)
                    r.session().storeLinkLevels (link, { 0.1f + 0.05f * (float) (n % 10), 0.2f, n % 50 == 0, false, true });

                for (const auto& device : devices)
                    for (int m = 0; m < device->getNumMeters(); ++m)
                        device->setMeter (m, 0.1 * (double) ((n + m) % 10));

                std::this_thread::sleep_for (std::chrono::milliseconds (10));
            }
        });
    }

    double cpuMs = 0.0;
    const int paintsBefore = window != nullptr ? window->getPaints() : 0;

    for (auto _ : state)
    {
        const auto before = threadCpuMs();
        tessivox::bench::dispatchBlockingFor (1000);
        cpuMs += threadCpuMs() - before;
    }

    if (window != nullptr)
        state.counters["paints_per_s"] = (double) (window->getPaints() - paintsBefore) / (double) state.iterations();

    // The meters were fed while the host played (the page's feeding shows zeros otherwise).
    if (streaming)
        state.counters["host_playing"] = r.session().isHostPlaying() ? 1.0 : 0.0;

    running = false;

    if (audio.joinable())
        audio.join();

    window.reset();
    r.processor.setPlayHead (nullptr);
    state.counters["cpu_ms_per_s"] = cpuMs / (double) state.iterations();
    state.counters["core_pct"] = cpuMs / (double) state.iterations() / 10.0;
    state.SetLabel (mode == 2  ? "whole editor on screen, levels and meters moving"
                    : mode < 0 ? "no slots"
                    : streaming ? "slot strip off screen, levels and meters moving"
                                : "slot strip off screen, idle");
}
BENCHMARK (BM_MessageThreadLoad)->Arg (-1)->Arg (0)->Arg (1)->Arg (2)->Iterations (3)->Unit (benchmark::kMillisecond)->UseRealTime();

void BM_AudioLinksPerRackEdit (benchmark::State& state)
{
    auto& r = rig();
    Strip strip (r.session());
    pumpMessages (300);
    auto rack = r.session().getParameterState().state.getChildWithName ("rack");
    double messages = 0.0;
    int n = 0;

    for (auto _ : state)
    {
        r.studio.clearFrames();
        auto entry = rack.getChild (4);

        if (state.range (0) == 0)
            entry.setProperty ("mix", (++n % 2) == 0 ? 0.5 : 0.6, nullptr);
        else
            entry.setProperty ("gain_left", (++n % 2) == 0 ? 1.0 : 2.0, nullptr);

        pumpMessages (300);
        messages += (double) r.studio.getFrames (SET_AUDIO_LINK).size();
    }

    state.counters["messages"] = messages / (double) state.iterations();
    state.SetLabel (state.range (0) == 0 ? "mix of slot 4" : "gain of link 4");
}
BENCHMARK (BM_AudioLinksPerRackEdit)->Arg (0)->Arg (1)->Iterations (3)->Unit (benchmark::kMillisecond)->UseRealTime();
} // namespace

int main (int argc, char** argv)
{
    // As a host does: a bare virtual display has no window manager, so some window properties
    // name atoms that do not exist, and those errors must not end the process.
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });

    const tessivox::bench::BenchEnvironment environment;
    return tessivox::bench::runLinked (argc, argv, theRig);
}
