// The file store under load.
//
// BM_UploadFile/<minutes>: a stereo 48 kHz file of that length uploaded to the studio stand-in
// through a connected processor. Counters: "seconds" (from adding the file to the server's
// SAVED_TO_DISK), "floor_seconds" (the pacing floor: 12 ms per pass of 17280 samples plus the
// 500 ms before STOP_UL), "over_floor" (seconds / floor), "peak_rss_growth_mb" (how much the
// process's peak resident memory grew during the upload: one pass, not the file).
//
// BM_Capture/<rate>/<seconds>: a capture of the host's playback at that rate, the audio thread
// paced at the real time with 512-sample blocks, its upload thread encoding and sending to the
// stand-in over a link of its own. Counters: "ring_high_water" (the most samples a ring held) and
// "ring_high_water_ms", "dropped" (samples lost), "worst_block_us" and "p99_block_us" (the audio
// thread's captureBlock), "worst_block_frac" (worst / block period).
//
// BM_Rebuild/<items>: the tree rebuilt from a directory of that many Items (half in "Source",
// half in "Recorder"; each with its own name, key, length and date), over a tree that held them
// already (every Item's local properties kept).
//
// The long runs (60 minutes of upload, 10 minutes of capture) are registered but take their real
// time; pick them with --benchmark_filter.

#include "Common/Envelope.h"
#include "bench/realtime/EchoRig.h"
#include "bench/support/PeakResident.h"
#include "filestore/CFSDir.h"
#include "tests/support/TestHelpers.h"
#include "tests/support/studio/FileStore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace tessivox;
using Clock = std::chrono::steady_clock;

namespace
{
using tessivox::bench::peakResidentKb;
using tessivox::bench::resetPeakResident;

void writeLongWav (const juce::File& file, int minutes)
{
    juce::WavAudioFormat format;
    auto stream = file.createOutputStream();
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), 48000.0, 2, 16, {}, 0));
    stream.release();

    juce::AudioBuffer<float> block (2, 48000);

    for (int second = 0; second < minutes * 60; ++second)
    {
        bench::fillBlock (block, (juce::int64) second * 48000, 48000.0);
        writer->writeFromAudioSampleBuffer (block, 0, block.getNumSamples());
    }
}

// A link of the benchmark's own to the stand-in, for a controller without a session.
class BenchLink : public StudioLink
{
public:
    ~BenchLink() override { disconnect(); }

private:
    void connectionMade() override {}
    void connectionLost() override {}
    void messageReceived (std::shared_ptr<ClientAudio::msg_base>) override {}
};
} // namespace

static void BM_UploadFile (benchmark::State& state)
{
    const int minutes = (int) state.range (0);
    test::ScopedTestFolders folders;
    test::TempFolder files;
    const auto file = files / "long.wav";
    writeLongWav (file, minutes);

    bench::RigSettings settings;
    bench::EchoRig rig (settings);
    test::FileStore::Settings storeSettings;
    storeSettings.keepAudio = false;
    test::FileStore store (rig.getStudio(), storeSettings);

    if (! rig.connect())
    {
        state.SkipWithError ("no connection");
        return;
    }

    auto& directory = rig.getSession().getCFSDir();
    test::pumpUntil ([&] { return directory.getSourceDir().isValid(); });
    test::pumpMessages (200);

    for (auto _ : state)
    {
        resetPeakResident();
        const auto before = peakResidentKb();
        const auto start = Clock::now();

        const auto key = directory.addFiles (file.getFullPathName(), 0, false);

        // The stand-in's own record of every message received is emptied as the upload goes, so
        // that the peak measures the client.
        test::pumpUntil ([&]
        {
            rig.getStudio().clearFrames();
            return store.getFile (key.toStdString()).has_value();
        }, minutes * 60 * 1000 + 60000);

        const double seconds = std::chrono::duration<double> (Clock::now() - start).count();
        const auto samples = (juce::int64) minutes * 60 * 48000;
        const auto passes = (((samples + 96) / 540) * 540 + 541 + 17279) / 17280;
        const double floor = (double) passes * 0.012 + 0.5;

        state.SetIterationTime (seconds);
        state.counters["seconds"] = seconds;
        state.counters["floor_seconds"] = floor;
        state.counters["over_floor"] = seconds / floor;
        state.counters["peak_rss_growth_mb"] = (double) (peakResidentKb() - before) / 1024.0;
        state.counters["server_samples"] = (double) store.getSamplesReceived();
        state.counters["file_mb"] = (double) file.getSize() / (1024.0 * 1024.0);
    }
}

BENCHMARK (BM_UploadFile)->Arg (1)->Arg (60)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);

static void BM_Capture (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    const int seconds = (int) state.range (1);
    constexpr int blockSize = 512;

    test::StudioStandin studio;
    studio.start();
    test::FileStore::Settings storeSettings;
    storeSettings.keepAudio = false;
    test::FileStore store (studio, storeSettings);

    BenchLink link;

    if (! link.connectToSocket ("127.0.0.1", studio.getPort(), 2000))
    {
        state.SkipWithError ("no link");
        return;
    }

    auto sender = std::make_shared<Sender> (link, link.getLinkNumber());
    sender->start();

    using PE = ClientAudio::msg_cfs_add_audio_from_playback;

    for (auto _ : state)
    {
        CFS cfs;
        cfs.setSender (sender);
        cfs.handleUploadPlaybackEvent (PE::CONNECT);
        cfs.offlineReset (2, 2, rate, true);
        cfs.handleUploadPlaybackEvent (PE::ARM);

        juce::AudioBuffer<float> block (2, blockSize);
        const auto blocks = (juce::int64) (seconds * rate / blockSize);
        std::vector<double> times;
        times.reserve ((size_t) blocks);

        cfs.openCaptureGate();
        cfs.handleUploadPlaybackEvent (PE::START_PB);

        std::thread audio ([&]
        {
            const auto start = Clock::now();

            for (juce::int64 b = 0; b < blocks; ++b)
            {
                bench::waitForBlock (start, b, blockSize, rate);
                bench::fillBlock (block, b * blockSize, rate);

                const auto t0 = Clock::now();
                cfs.captureBlock (block, 2);
                times.push_back (std::chrono::duration<double, std::micro> (Clock::now() - t0).count());
            }

            cfs.closeCaptureGate();
        });

        audio.join();
        cfs.handleUploadPlaybackEvent (PE::STOP_PB);

        const auto highWater = cfs.getCaptureHighWaterMark();
        std::sort (times.begin(), times.end());

        state.counters["ring_high_water"] = highWater;
        state.counters["ring_high_water_ms"] = highWater * 1000.0 / rate;
        state.counters["dropped"] = (double) cfs.getCaptureSamplesDropped();
        state.counters["worst_block_us"] = times.back();
        state.counters["p99_block_us"] = times[(size_t) ((double) times.size() * 0.99)];
        state.counters["worst_block_frac"] = times.back() / (blockSize * 1e6 / rate);

        // The thread sends what is left and closes the streams before the controller goes.
        const auto end = Clock::now() + std::chrono::seconds (30);

        while (cfs.isUploadThreadRunning() && Clock::now() < end)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));

        cfs.handleUploadPlaybackEvent (PE::DISCONNECT);
    }

    sender->stop();
}

BENCHMARK (BM_Capture)->Args ({ 96000, 20 })->Args ({ 192000, 20 })->Args ({ 96000, 600 })->Args ({ 192000, 600 })
    ->Iterations (1)->Unit (benchmark::kSecond);

static void BM_Rebuild (benchmark::State& state)
{
    const int items = (int) state.range (0);
    test::LogCapture quiet;

    juce::XmlElement root ("Item");
    root.setAttribute ("type", "root");
    root.setAttribute ("key", "1000");

    for (auto [name, key] : { std::pair { "Source", "1001" }, std::pair { "Recorder", "1002" } })
    {
        auto* directory = root.createNewChildElement ("Item");
        directory->setAttribute ("type", "directory");
        directory->setAttribute ("name", name);
        directory->setAttribute ("key", key);

        for (int i = 0; i < items / 2; ++i)
        {
            auto* item = directory->createNewChildElement ("Item");
            item->setAttribute ("type", "file");
            item->setAttribute ("key", juce::String (key) + juce::String (i));
            item->setAttribute ("name", "Take " + juce::String (i));
            item->setAttribute ("samples", 48000 * 60 + i);
            item->setAttribute ("sample_rate", 48000);
            item->setAttribute ("channels", 2);
            item->setAttribute ("date", juce::String (1 + i % 28) + " Mar 2024 " + juce::String (1 + i % 12) + ":"
                                            + juce::String (i % 60).paddedLeft ('0', 2) + "pm");
        }
    }

    ClientAudio::msg_cfs_display_info message;
    message.set_directory (root.toString().toStdString());

    CFSDir directory;
    directory.handleDisplayInfo (message);
    test::pumpUntil ([&] { return directory.getSourceDir().getNumChildren() == items / 2; });

    for (auto _ : state)
    {
        directory.actionListenerCallback ("refresh directory");
        benchmark::DoNotOptimize (directory.getItemTree());
    }

    state.counters["items"] = items;
    state.counters["directory_kb"] = (double) message.directory().size() / 1024.0;
}

BENCHMARK (BM_Rebuild)->Arg (1000)->Arg (2000)->Arg (4000)->Arg (8000)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
