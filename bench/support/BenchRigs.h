#pragma once

// What the benchmarks of the panels, pages and editor share: the toolkit with the program's
// folders in a temporary folder and the stand-in art as image roots; an offline processor for
// the panel benchmarks; a processor linked to the studio stand-in for the page and editor
// benchmarks; and the runs of the benchmarks around them. Everything runs on the message thread
// (the benchmark's main thread).

#include "core/MainProcessor.h"
#include "tests/support/StandinArt.h"
#include "tests/support/TestHelpers.h"
#include "tests/support/studio/StudioStandin.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

namespace tessivox::bench
{
// The toolkit's GUI side, every folder the program uses below a fresh temporary folder, and the
// stand-in art as the image roots, for the object's life.
class BenchEnvironment
{
private:
    juce::ScopedJuceInitialiser_GUI gui;
    test::ScopedTestFolders folders;
    test::ScopedStandinArt art;
};

// An offline processor in its own environment, which the panel benchmarks build their panels on.
struct PanelRig
{
    Session& session() { return processor.getSession(); }

    BenchEnvironment environment;
    MainProcessor processor;
};

// The panel rig of the running benchmarks (runOnPanelRig's).
PanelRig& panelRig();

// A stereo device record as the studio announces it, with instance ID "<model>_1".
EquipPtr deviceRecord (const juce::String& model, int equipId, int numMeters);

// How a build finds its pictures: as the last build left them (warm); after the toolkit's image
// cache let go of every picture no one uses, as its time-out does while the editor is closed or a
// panel hidden (afterPause: an editor reopened, a panel shown a second time); or with every cache
// emptied, the instance's too, as the first build in a process finds them (cold).
enum class Pictures
{
    warm,
    afterPause,
    cold
};

const char* describe (Pictures how);

// Leaves the pictures as `how` says; preparePictures does so outside the timing.
void leavePictures (Pictures how);
void preparePictures (benchmark::State& state, Pictures how);

// Times the catalogue's panel for the record built on the panel rig at its background's size,
// one per iteration, each after preparePictures.
void timePanelBuilds (benchmark::State& state, const EquipPtr& equip, Pictures how);

// Dispatches the message thread's messages for that long, waiting in the system's poll between
// them rather than polling with sleeps, so that the thread's CPU time is only the work its
// messages do. A message of its own ends the last wait on time.
void dispatchBlockingFor (int milliseconds);

// Dispatches messages, waiting for each, until the condition holds (checked after every message)
// or the time-out has passed; false on time-out.
bool dispatchBlockingUntil (const std::function<bool()>& condition, int timeoutMs = 10000);

// Reads the command line, runs the benchmarks it names and shuts the library down.
int runBenchmarks (int argc, char** argv);

// The same on a panel rig built first and released before returning (inside main, so that it
// goes before the statics it made).
int runOnPanelRig (int argc, char** argv);

// A processor whose session is linked to the studio stand-in, which grants it these devices and
// chains. A benchmark's rig derives from it, links in its constructor and sets `linked`.
class LinkedRig
{
public:
    explicit LinkedRig (std::vector<ClientAudio::equip_info> devices, std::vector<ClientAudio::chain_info> chains = {});
    virtual ~LinkedRig();

    Session& session() { return processor.getSession(); }

    // Connects to the stand-in and waits until the link is granted; false when it was not.
    bool link();

    // Empties the processor's rack, then fills it with one slot per device ID from `firstId` on
    // and the terminator.
    void fillRack (int firstId, int numSlots);

    test::StudioStandin studio;
    MainProcessor processor;
    bool linked = false;
};

// Reads the command line, builds the rig (the benchmarks reach it through `rig`), runs the
// benchmarks the command line names when it linked, and releases the rig. Returns 1 when the
// rig did not link.
template <typename Rig>
int runLinked (int argc, char** argv, std::unique_ptr<Rig>& rig)
{
    benchmark::Initialize (&argc, argv);
    rig = std::make_unique<Rig>();
    const bool linked = rig->linked;

    if (linked)
        benchmark::RunSpecifiedBenchmarks();

    benchmark::Shutdown();
    rig.reset();
    return linked ? 0 : 1;
}
} // namespace tessivox::bench
