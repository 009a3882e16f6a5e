/*
 * Shared support for the benchmark programs: it runs the registered benchmarks, builds device
 * records and panels, sets the picture caches to a chosen state before each build, and waits on
 * the message queue without spinning. Panel benchmarks run inside runOnPanelRig, which publishes
 * one rig for panelRig() to hand out. LinkedRig instead joins a session to a studio on the local
 * machine and fills its rack.
 */
#include "bench/support/BenchRigs.h"

#include "panels/framework/PanelCatalogue.h"
#include "panels/framework/PictureCache.h"

namespace juce
{
// JUCE's own Linux message pump step; with false it waits in the event loop's poll until a
// message comes.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace tessivox::bench
{
namespace
{
// Points at the rig on runOnPanelRig's stack, and is null before and after that run.
PanelRig* currentPanelRig = nullptr;

// A timer whose tick posts the message that wakes a blocking wait at its deadline; a tick that
// comes early sets it again for the rest.
class WakeUp : private juce::Timer
{
public:
    explicit WakeUp (juce::uint32 deadline) : end (deadline) { timerCallback(); }
    ~WakeUp() override { stopTimer(); }

private:
    void timerCallback() override
    {
        const auto now = juce::Time::getMillisecondCounter();

        if (now < end)
            startTimer ((int) (end - now));
        else
            stopTimer();
    }

    const juce::uint32 end;
};
} // namespace

PanelRig& panelRig()
{
    jassert (currentPanelRig != nullptr);
    return *currentPanelRig;
}

EquipPtr deviceRecord (const juce::String& model, int equipId, int numMeters)
{
    ClientAudio::equip_info info;
    info.set_equip_id (equipId);
    info.set_model (model.toStdString());
    // The same "_1" name that StandardPanelBench looks parameters up by: "MAAG_K" gives
    // "MAAG_K_1".
    info.set_short_name ((model + "_1").toStdString());
    info.set_num_meters (numMeters);
    info.set_channels (2);
    return std::make_shared<Equip> (info, false);
}

const char* describe (Pictures how)
{
    switch (how)
    {
        case Pictures::warm: return "warm";
        case Pictures::afterPause: return "after a pause";
        case Pictures::cold: return "cold";
    }

    return "";
}

void leavePictures (Pictures how)
{
    if (how == Pictures::warm)
        return;

    if (how == Pictures::cold)
        pictures::releaseForTests();

    // JUCE drops only images that nobody else holds, so this comes last, and a panel still alive
    // keeps its pictures cached.
    juce::ImageCache::releaseUnusedImages();
}

void preparePictures (benchmark::State& state, Pictures how)
{
    // Warm runs skip the pause and resume too, as those calls cost time of their own.
    if (how == Pictures::warm)
        return;

    state.PauseTiming();
    leavePictures (how);
    state.ResumeTiming();
}

void timePanelBuilds (benchmark::State& state, const EquipPtr& equip, Pictures how)
{
    for (auto _ : state)
    {
        preparePictures (state, how);

        // The panel dies at the end of each pass, so its destruction is timed as well, and it no
        // longer holds pictures when the next pass empties the caches.
        auto panel = createEquipComp (panelRig().session(), equip);
        panel->setBounds (panel->getBackgroundBounds());
        benchmark::DoNotOptimize (panel.get());
    }
}

bool dispatchBlockingUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    const WakeUp wakeUp (end);

    while (! condition())
    {
        // One last look, so a condition met by the message just dispatched still counts at the
        // deadline.
        if (juce::Time::getMillisecondCounter() >= end)
            return condition();

        // Blocks until a message comes; without wakeUp's timer a quiet queue would hold it past
        // the deadline.
        juce::dispatchNextMessageOnSystemQueue (false);
    }

    return true;
}

void dispatchBlockingFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    dispatchBlockingUntil ([end] { return juce::Time::getMillisecondCounter() >= end; }, milliseconds);
}

int runBenchmarks (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

int runOnPanelRig (int argc, char** argv)
{
    PanelRig rig;
    currentPanelRig = &rig;
    const auto result = runBenchmarks (argc, argv);
    currentPanelRig = nullptr;
    return result;
}

//==============================================================================
LinkedRig::LinkedRig (std::vector<ClientAudio::equip_info> devices, std::vector<ClientAudio::chain_info> chains)
{
    studio.grantConnections (std::move (devices), std::move (chains));
    studio.start();
}

LinkedRig::~LinkedRig()
{
    processor.getSession().disconnect();
    studio.stop();
}

bool LinkedRig::link()
{
    auto& s = session();
    // False if the connection fails, without pumping, or if no grant arrives within five seconds.
    return s.connectToSocket ("127.0.0.1", studio.getPort(), 2000)
           && test::pumpUntil ([&] { return s.getLinkState() == Session::granted; }, 5000);
}

void LinkedRig::fillRack (int firstId, int numSlots)
{
    auto rack = processor.getParameterState().state.getOrCreateChildWithName ("rack", nullptr);
    rack.removeAllChildren (nullptr);

    // Replaces the old slots: firstId 3 with numSlots 2 gives devices 3 and 4, then the slot
    // without a device.
    for (int id = firstId; id < firstId + numSlots; ++id)
        rack.appendChild (session().createSlot (id, id), nullptr);

    rack.appendChild (session().createSlot (equips::noDevice, equips::noDevice), nullptr);
}
} // namespace tessivox::bench
