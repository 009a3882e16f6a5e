// The offline pages on a processor without a link, its "Item" tree holding 200 source files and
// 200 bounces, each with 900 peak pairs per channel. All times are the message thread's:
//
//   BM_SourceRowsUpdate      one 250 ms update of the SOURCE page, its rows bound again, and painting the page;
//   BM_BouncedRowsUpdate     one 250 ms update of the BOUNCE page (200 rows) and painting the page;
//   BM_WaveformShowAndPaint  handing a stereo Item to the waveform view and painting it;
//   BM_PlayheadTick          one 30 ms tick of the playhead while the host plays, and its repaint;
//   BM_BrowserList/<files>   the batch browser listing a folder of that many files, from the
//                            request until the list shows them all.

#include "bench/support/BenchRigs.h"
#include "core/Folders.h"
#include "core/MainProcessor.h"
#include "offline/LoadFileBrowser.h"
#include "offline/RecorderComp.h"
#include "offline/SourceComp.h"
#include "tests/support/TestHelpers.h"

#include <X11/Xlib.h>
#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// As a host does, X errors of a bare virtual display do not end the process.
int ignoreXError (Display*, XErrorEvent*) { return 0; }

// Size of each list: sources take keys 20000 to 20199 and bounces 50000 to 50199, so the two
// ranges cannot collide while both stay below 30000 entries.
constexpr int numItems = 200;
constexpr int peakPairs = 900;

// Takes the absolute value of a sine before applying sign, so a whole array stays on one side of
// zero. 900 steps of 0.05 rad span about 45 rad, roughly 14 humps; seed shifts the phase so that
// items differ.
juce::var peakArray (double sign, int seed)
{
    juce::Array<juce::var> values;
    values.ensureStorageAllocated (peakPairs);

    for (int i = 0; i < peakPairs; ++i)
        values.add (sign * std::abs (std::sin (i * 0.05 + seed)));

    return values;
}

// A left of -1 gives the item no channel pair, and right becomes -1 too; otherwise right is the
// next channel, so left 3 gives right 4.
juce::ValueTree makeItem (int key, const juce::String& parent, int left)
{
    juce::ValueTree item ("Item");
    item.setProperty ("type", "file", nullptr);
    item.setProperty ("key", juce::String (key), nullptr);
    item.setProperty ("name", "Take number " + juce::String (key), nullptr);
    item.setProperty ("extension", "wav", nullptr);
    item.setProperty ("parent_key", parent, nullptr);
    // 480000 samples at 48000 Hz make a ten-second file.
    item.setProperty ("samples", 480000, nullptr);
    item.setProperty ("sample_rate", 48000, nullptr);
    item.setProperty ("channels", 2, nullptr);
    item.setProperty ("state", "", nullptr);
    item.setProperty ("percentage", 0.0, nullptr);
    item.setProperty ("left", left, nullptr);
    item.setProperty ("right", left >= 0 ? left + 1 : -1, nullptr);
    // Min and max share the key as seed, so the envelope mirrors around zero; the right channel
    // has the same shape at half the height.
    item.setProperty ("left_min", peakArray (-1.0, key), nullptr);
    item.setProperty ("left_max", peakArray (1.0, key), nullptr);
    item.setProperty ("right_min", peakArray (-0.5, key), nullptr);
    item.setProperty ("right_max", peakArray (0.5, key), nullptr);
    return item;
}

// Built once and shared by the benchmarks, so what one of them changes in the session is still
// there for the next.
struct Rig
{
    Rig()
    {
        processor = std::make_unique<MainProcessor>();
        processor->prepareToPlay (48000.0, 512);
        auto& dir = processor->getSession().getCFSDir();
        auto source = dir.getSourceDir();
        auto recorder = dir.getRecorderDir();

        for (int i = 0; i < numItems; ++i)
        {
            // Only the first 16 sources get channels. Neighbouring pairs overlap: item 0 holds 0
            // and 1, item 1 holds 1 and 2.
            source.appendChild (makeItem (20000 + i, "1001", i < 16 ? i : -1), nullptr);
            recorder.appendChild (makeItem (50000 + i, "1002", -1), nullptr);
        }

        // Both selections name the first item appended to their tree, so each refers to an
        // existing key.
        source.setProperty ("selected_source", 20000, nullptr);
        recorder.setProperty ("selected_bounce", 50000, nullptr);
    }

    Session& session() { return processor->getSession(); }

    std::unique_ptr<MainProcessor> processor;
};

// Filled by main once JUCE and the folder bases are ready, and emptied there too: left to static
// destruction, the processor would outlive JUCE.
std::unique_ptr<Rig> theRig;

// Draws the component with its children; true ignores the component's own alpha. The image is not
// cleared, so each pass paints over the last.
void paintInto (juce::Component& component, juce::Image& image)
{
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
}

void BM_SourceRowsUpdate (benchmark::State& state)
{
    SourceComp page (theRig->session(), OfflineHost::make (false, false, false));
    page.setSize (1280, 816);
    // One update before the loop keeps the page's first fill out of the timing.
    page.updateUpload();
    juce::Image image (juce::Image::ARGB, page.getWidth(), page.getHeight(), true);

    for (auto _ : state)
    {
        // Must come before the update, which then has rows to bind again on every pass.
        page.getActiveFiles().markForRebuild();
        page.updateUpload();
        paintInto (page, image);
    }
}
BENCHMARK (BM_SourceRowsUpdate)->Unit (benchmark::kMicrosecond);

void BM_BouncedRowsUpdate (benchmark::State& state)
{
    RecorderComp page (theRig->session(), OfflineHost::make (false, true, false));
    page.setSize (1280, 816);
    page.update();
    juce::Image image (juce::Image::ARGB, page.getWidth(), page.getHeight(), true);

    for (auto _ : state)
    {
        page.update();
        paintInto (page, image);
    }

    state.counters["rows"] = page.getBouncedFiles().getNumRows();
}
BENCHMARK (BM_BouncedRowsUpdate)->Unit (benchmark::kMicrosecond);

void BM_WaveformShowAndPaint (benchmark::State& state)
{
    WaveformComp view;
    view.setBounds (0, 0, 913, 100);
    // A ValueTree is a reference to shared data, so this takes no copy of the peak arrays.
    const auto item = theRig->session().getCFSDir().getSourceDir().getChild (0);
    juce::Image image (juce::Image::ARGB, 913, 100, true);

    for (auto _ : state)
    {
        view.setWaveform (item);
        juce::Graphics g (image);
        // Calls paint directly, so only the view's own drawing is timed, not any children.
        view.paint (g);
    }
}
BENCHMARK (BM_WaveformShowAndPaint)->Unit (benchmark::kMicrosecond);

void BM_PlayheadTick (benchmark::State& state)
{
    // The host plays: the session's elapsed time moves on with each block.
    struct PlayHead : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setIsPlaying (true);
            info.setTimeInSamples (position);
            return info;
        }

        juce::int64 position = 0;
    } playHead;

    auto& processor = *theRig->processor;
    // The processor keeps this bare pointer to a local, hence the reset to nullptr before the
    // function returns.
    processor.setPlayHead (&playHead);
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;

    PlayheadComp playhead (theRig->session(), OfflineHost::make (false, false, false));
    playhead.setBounds (0, 0, 925, 130);
    playhead.setFileLength (3600000);
    juce::Image image (juce::Image::ARGB, 925, 130, true);

    for (auto _ : state)
    {
        // The audio block only moves the session on; pausing leaves just the tick and the paint in
        // the result.
        state.PauseTiming();
        block.clear();
        processor.processBlock (block, midi);
        // Advances by the block's length, so successive blocks report 0, 512, 1024 and so on,
        // about 10.7 ms apart at 48 kHz.
        playHead.position += 512;
        state.ResumeTiming();

        playhead.tick();
        paintInto (playhead, image);
    }

    processor.setPlayHead (nullptr);
}
BENCHMARK (BM_PlayheadTick)->Unit (benchmark::kMicrosecond);

void BM_BrowserList (benchmark::State& state)
{
    const int files = (int) state.range (0);
    tessivox::test::TempFolder folder;

    // Four digits keep names equally long up to the largest run, take0000.wav to take3999.aif,
    // with the two extensions alternating.
    for (int i = 0; i < files; ++i)
        (folder / ("take" + juce::String (i).paddedLeft ('0', 4) + (i % 2 == 0 ? ".wav" : ".aif"))).create();

    // Stored before the browser is built with the same settings key.
    theRig->session().getSettings().setValue ("batchWavDir", folder.getFolder().getFullPathName());
    LoadFileBrowser browser (theRig->session(), "batchWavDir");
    browser.setSize (570, LoadFileBrowser::panelHeight);
    auto& list = browser.getBrowser().getList();

    for (auto _ : state)
    {
        browser.getBrowser().refresh();
        tessivox::bench::dispatchBlockingUntil ([&]
        {
            // Both conditions matter: from the second pass on, the row count may still be right
            // from the previous listing.
            return ! browser.getBrowser().isLoading() && list.getModel()->getNumRows() == files;
        }, 60000);
    }

    state.counters["files"] = files;
}
BENCHMARK (BM_BrowserList)->Arg (500)->Arg (1000)->Arg (2000)->Arg (4000)->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    // Xlib's default handler ends the process on a protocol error, so this one is installed before
    // JUCE starts.
    XSetErrorHandler (ignoreXError);
    juce::ScopedJuceInitialiser_GUI juce;

    tessivox::test::TempFolder root;

    for (auto* name : { "user", "common", "desktop", "home" })
        (root / name).createDirectory();

    // The bases must point into the temporary root before the rig creates its processor, and root
    // outlives both.
    Folders::setBasesForTests ({ root / "user", root / "common", root / "desktop", root / "home" });

    benchmark::Initialize (&argc, argv);
    theRig = std::make_unique<Rig>();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Destroys the processor while JUCE and the test folders still exist; clearing the bases first
    // would pull them from under it.
    theRig.reset();

    Folders::clearBasesForTests();
    return 0;
}
