// What the panels with their own control traffic do on the message thread, again and again:
//   - BRIC_M7: writing a changed value into its block and the checksum of each block it sends
//     (one per 1500 ms tick at most), and a program choice;
//   - TC_M5000: the full re-send (23 parameters read by name, their messages built and the
//     knobs set), which runs at every construction and program choice;
//   - BM_LIM2: the 30 ms meter refresh of its six meters, with and without painting them.

#include "Common/Envelope.h"
#include "bench/support/BenchRigs.h"
#include "panels/framework/PanelCatalogue.h"
#include "panels/special/BM_LIM2.h"
#include "panels/special/BricBlocks.h"
#include "panels/special/M5000Messages.h"
#include "panels/special/TC_M5000.h"

namespace
{
using namespace tessivox::bench;

EquipPtr record (const juce::String& model, int numMeters)
{
    return deviceRecord (model, 7, numMeters);
}

//==============================================================================
// A knob turned: its value into the program block, the block's checksum, the block out.
void BM_BricProgramBlockSend (benchmark::State& st)
{
    BricBlocks blocks;
    int value = 0;

    for (auto _ : st)
    {
        blocks.setProgramValue (bric::size, value++ & 0x1F);
        benchmark::DoNotOptimize (blocks.takeBlockToSend());
    }
}
BENCHMARK (BM_BricProgramBlockSend)->Unit (benchmark::kNanosecond);

void BM_BricSystemBlockSend (benchmark::State& st)
{
    BricBlocks blocks;
    int value = 0;

    for (auto _ : st)
    {
        blocks.setWetLevelCode (value++ % 122);
        benchmark::DoNotOptimize (blocks.takeBlockToSend());
    }
}
BENCHMARK (BM_BricSystemBlockSend)->Unit (benchmark::kNanosecond);

// A program chosen: its dump copied, its eighteen values read back and written, the block sent
// inside its MIDI_CMD envelope.
void BM_BricProgramChoice (benchmark::State& st)
{
    BricBlocks blocks;
    int program = 0;

    for (auto _ : st)
    {
        blocks.loadFactoryDump (program++ % 236);

        for (auto control : bric::programControls)
            blocks.setProgramValue (control, blocks.getProgramValue (control));

        const auto* block = blocks.takeBlockToSend();
        auto message = ClientAudio::makeMessage<ClientAudio::MIDI_CMD> ([&] (ClientAudio::msg_midi_cmd& midi)
        {
            midi.set_equip_id (7);
            midi.set_midi_data (block->data(), block->size());
        });
        benchmark::DoNotOptimize (message.get());
    }
}
BENCHMARK (BM_BricProgramChoice)->Unit (benchmark::kMicrosecond);

//==============================================================================
// TC_M5000's full re-send for Reverb 2 (all 23 parameters), on the panel itself.
void BM_TcFullResend (benchmark::State& st)
{
    auto panel = createEquipComp (panelRig().session(), record ("TC_M5000", 2));
    auto& tc = dynamic_cast<TC_M5000&> (*panel);
    tc.handleProgramMenuResult (0x105);

    for (auto _ : st)
        tc.syncFromParameters();
}
BENCHMARK (BM_TcFullResend)->Unit (benchmark::kMicrosecond);

// The 23 messages of a full re-send, each in its MIDI_CMD envelope, without the panel.
void BM_TcResendMessages (benchmark::State& st)
{
    for (auto _ : st)
    {
        for (auto control : m5000::resendControls (1))
        {
            const auto bytes = m5000::parameterMessage (m5000::parameterNumber (control), m5000::packPlain (control * 37));
            auto message = ClientAudio::makeMessage<ClientAudio::MIDI_CMD> ([&] (ClientAudio::msg_midi_cmd& midi)
            {
                midi.set_equip_id (7);
                midi.set_midi_data (bytes.data(), bytes.size());
            });
            benchmark::DoNotOptimize (message.get());
        }
    }
}
BENCHMARK (BM_TcResendMessages)->Unit (benchmark::kMicrosecond);

//==============================================================================
// BM_LIM2's 30 ms meter refresh with readings that change every time; with painting, the six
// meters are then drawn as the screen would draw them.
void BM_LimiterMeters (benchmark::State& st)
{
    const bool paint = st.range (0) != 0;
    auto equip = record ("BM_LIM2", 10);
    auto panel = createEquipComp (panelRig().session(), equip);
    panel->setBounds (panel->getBackgroundBounds());
    auto& limiter = dynamic_cast<BM_LIM2&> (*panel);
    juce::Image canvas (juce::Image::ARGB, panel->getWidth(), panel->getHeight(), true);
    juce::Component* meters[] { &limiter.getInputMeter (false), &limiter.getInputMeter (true),
                                &limiter.getReductionMeter (false), &limiter.getReductionMeter (true),
                                &limiter.getOutputMeter (false), &limiter.getOutputMeter (true) };
    int step = 0;

    for (auto _ : st)
    {
        const auto level = -30.0 + (double) (step++ % 30);

        for (int i = 0; i < 8; i += 2)
        {
            equip->setMeter (i, level);
            equip->setMeter (i + 1, step % 50 == 0 ? 1.0 : 0.0);
        }

        equip->setMeter (8, -level / 3.0);
        equip->setMeter (9, -level / 4.0);
        limiter.refreshMeters();

        if (paint)
        {
            juce::Graphics g (canvas);

            for (auto* meter : meters)
            {
                const juce::Graphics::ScopedSaveState save (g);
                g.setOrigin (meter->getPosition());
                meter->paintEntireComponent (g, false);
            }
        }
    }
}
BENCHMARK (BM_LimiterMeters)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
} // namespace

int main (int argc, char** argv)
{
    return tessivox::bench::runOnPanelRig (argc, argv);
}
