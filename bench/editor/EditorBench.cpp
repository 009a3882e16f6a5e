// The editor on a processor linked to the studio stand-in, with the stand-in art. The studio has
// 100 devices, 10 chains and 10 dual-mono pairs; the user has 500 chain presets and 8 favourites;
// the chain holds 8 slots; a password is stored. All times are the message thread's:
//
//   BM_EditorOpen        opening the editor as a host does, to its first paint: building it (its six
//                        pages and the eight slot tiles), putting it in a window on the screen and
//                        dispatching messages until that window has been painted once; coming back
//                        to CONNECTION or to EQUIPMENT, with the pictures as the last close left them
//                        (warm), after the toolkit's image cache let go of the unused ones as its
//                        time-out does while the editor is closed (after a pause), and with every
//                        picture cache emptied (cold);
//   BM_EditorClose       closing it again: its window taken off the screen and the editor destroyed;
//   BM_EditorOpenSlowKeyring  BM_EditorOpen (warm, on CONNECTION) while the keyring does not answer,
//                        with another thread's read of the password waiting on it (as a sign-in
//                        does); the keyring answers once the editor has been painted. Needs the
//                        private Secret Service of tests/settings/with-secret-service.sh, whose
//                        daemon it stops meanwhile:
//                            tests/settings/with-secret-service.sh build/bench/editor/EditorBench
//                        (on a display); elsewhere it is skipped, and the run has no session bus;
//   BM_StatusTick        one 250 ms update (status strip, favourites, pages);
//   BM_SlotRefresh       one 30 ms refresh of the slots and meters;
//   BM_DeviceMenu/<n>    building the device menu with its rows, as "+" opens it, for a studio of
//                        n devices (a rig of its own);
//   BM_DeviceMenuAllRows/<n>  the same, every row then laid out as if every sub-menu were opened;
//   BM_ChainPresetMenu   building the chain preset menu with its rows.
//
// Every open benchmark opens and closes the editor once before it times anything: the process's
// first open decodes every picture and builds what the toolkit keeps for later, at many times the
// cost of a warm open, and a benchmark of a fixed count of iterations has no trial run to absorb it.

#include "Common/Envelope.h"
#include "bench/support/BenchRigs.h"
#include "core/Folders.h"
#include "editor/MainEditor.h"
#include "editor/MenuItems.h"
#include "tests/settings/SlowKeyring.h"

#include <atomic>
#include <cstdlib>
#include <thread>

using namespace ClientAudio;
using tessivox::bench::dispatchBlockingUntil;
using tessivox::bench::Pictures;
using tessivox::test::pumpMessages;
using tessivox::test::pumpUntil;

namespace
{
constexpr int numDevices = 100;
constexpr int numChains = 10;
constexpr int numPairs = 10;
constexpr int numPresets = 500;
constexpr int numSlots = 8;

const char* const models[] = { "SSL_GCOMP", "NEVE_33609N", "UA_1176", "PU_EQP1A", "API_2500P", "MA_VAMU", "WAVES_L2", "AD_HAM2" };
const char* const categories[] = { "compressor", "equalizer", "limiter", "compressor/limiter", "saturation", "reverb",
                                   "utility", "multi_function", "switch2", "other" };

std::vector<equip_info> studioDevices (int count = numDevices)
{
    std::vector<equip_info> devices;

    for (int i = 0; i < count; ++i)
    {
        const auto* model = models[i % 8];
        equip_info info;
        info.set_equip_id (i + 1);
        info.set_model (model);
        info.set_short_name (std::string (model) + "_1");
        info.set_long_name ("Device " + std::to_string (i + 1));
        info.set_manufacturer ("Maker");
        info.set_category (i < 20 ? "chain" : categories[i % 10]);
        info.set_num_meters (16);
        info.set_channels (i >= 80 ? 1 : 2);
        info.set_enabled (true);
        devices.push_back (info);
    }

    return devices;
}

std::vector<chain_info> studioChains()
{
    std::vector<chain_info> chains;

    for (int c = 0; c < numChains; ++c)
    {
        chain_info info;
        info.set_chain_id (c);
        info.set_name ("Chain " + std::to_string (c));

        for (int r = 0; r < 2; ++r)
        {
            auto& row = *info.add_rows();
            row.set_left (1 + 2 * c + r);
            row.set_right (1 + 2 * c + r);
        }

        chains.push_back (info);
    }

    return chains;
}

void writePresets (const juce::File& common, const juce::File& user)
{
    juce::XmlElement factory ("Top");
    auto* server = factory.createNewChildElement ("Server");
    server->setAttribute ("name", "Standin");
    server->createNewChildElement ("RackPresets");
    auto* pairs = server->createNewChildElement ("DualMono");

    for (int p = 0; p < numPairs; ++p)
    {
        auto* pair = pairs->createNewChildElement ("Pair");
        pair->setAttribute ("left", 81 + 2 * p);
        pair->setAttribute ("right", 82 + 2 * p);
    }

    juce::XmlElement mine ("Top");
    auto* own = mine.createNewChildElement ("Server");
    own->setAttribute ("name", "Standin");
    auto* level = own->createNewChildElement ("RackPresets");

    for (int p = 0; p < numPresets; ++p)
    {
        if (p % 50 == 0)
        {
            level = own->getChildByName ("RackPresets")->createNewChildElement ("Category");
            level->setAttribute ("name", "Category " + juce::String (p / 50));
        }

        auto* preset = level->createNewChildElement ("Preset");
        preset->setAttribute ("name", "Preset " + juce::String (p));

        for (int d = 0; d < 3; ++d)
            preset->createNewChildElement ("Single")->setAttribute ("id", 21 + (p + d) % 60);
    }

    for (const auto& [file, xml] : { std::pair<juce::File, juce::XmlElement*> { common, &factory }, { user, &mine } })
    {
        file.getParentDirectory().createDirectory();
        xml->writeTo (file);
    }
}

// The window a host shows the editor in. It notes the end of each paint of the whole window,
// which comes after the editor has painted itself and its pages.
class HostWindow : public juce::Component
{
public:
    explicit HostWindow (juce::Component& editor)
    {
        setOpaque (true);
        addAndMakeVisible (editor);
        setBounds (editor.getLocalBounds().withPosition (40, 40));
        addToDesktop (0);
        setVisible (true);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    void paintOverChildren (juce::Graphics&) override { painted = true; }

    bool painted = false;
};

struct Rig : tessivox::bench::LinkedRig
{
    Rig() : LinkedRig (studioDevices(), studioChains())
    {
        session().getSettings().setValue ("password", juce::Base64::toBase64 ("bench password"));

        for (int id = 21; id < 21 + numSlots; ++id)
            session().getSettings().addWatch ("Standin", id, {});

        linked = link();
        pumpMessages (200);
        fillRack (21, numSlots);

        auto rack = processor.getParameterState().state.getChildWithName ("rack");

        for (int i = 0; i < numSlots; ++i)
            rack.getChild (i).setProperty ("initialized", true, nullptr);
    }

    ~Rig() override
    {
        closeEditor();
    }

    MainEditor& openEditor()
    {
        editor.reset (dynamic_cast<MainEditor*> (processor.createEditor()));
        return *editor;
    }

    // The open editor put in a window on the screen; false when it was not painted within 10 s.
    bool showEditor()
    {
        window = std::make_unique<HostWindow> (*editor);
        return dispatchBlockingUntil ([this] { return window->painted; });
    }

    void closeEditor()
    {
        window.reset();
        editor.reset();
    }

    // An open and a close, untimed, so that the next open is not the process's first.
    bool openAndCloseOnce()
    {
        openEditor();
        const bool painted = showEditor();
        closeEditor();
        pumpMessages (2);
        return painted;
    }

    std::unique_ptr<MainEditor> editor;
    std::unique_ptr<HostWindow> window;
};

std::unique_ptr<Rig> theRig;

void BM_EditorOpen (benchmark::State& state)
{
    const auto how = (Pictures) state.range (0);
    const auto tab = (int) state.range (1);
    int slots = 0;

    if (! theRig->openAndCloseOnce())
    {
        state.SkipWithError ("the editor was never painted");
        return;
    }

    for (auto _ : state)
    {
        state.PauseTiming();
        theRig->session().getUiState().setAttribute ("tab", tab);
        tessivox::bench::leavePictures (how);
        state.ResumeTiming();

        theRig->openEditor();

        if (! theRig->showEditor())
        {
            state.SkipWithError ("the editor was never painted");
            break;
        }

        state.PauseTiming();
        slots = theRig->editor->getEquipTab().getNumSlotPanels();
        theRig->closeEditor();
        pumpMessages (2);
        state.ResumeTiming();
    }

    state.counters["slots"] = slots;
    state.SetLabel (std::string (tessivox::bench::describe (how)) + (tab == MainEditor::equipmentTabIndex ? ", on EQUIPMENT" : ", on CONNECTION"));
}
BENCHMARK (BM_EditorOpen)
    ->Args ({ (int) Pictures::warm, MainEditor::connectionTabIndex })
    ->Args ({ (int) Pictures::warm, MainEditor::equipmentTabIndex })
    ->Args ({ (int) Pictures::afterPause, MainEditor::connectionTabIndex })
    ->Args ({ (int) Pictures::afterPause, MainEditor::equipmentTabIndex })
    ->Args ({ (int) Pictures::cold, MainEditor::connectionTabIndex })
    ->Unit (benchmark::kMillisecond);

void BM_EditorClose (benchmark::State& state)
{
    const auto tab = (int) state.range (0);

    for (auto _ : state)
    {
        state.PauseTiming();
        theRig->session().getUiState().setAttribute ("tab", tab);
        theRig->openEditor();

        if (! theRig->showEditor())
        {
            state.SkipWithError ("the editor was never painted");
            break;
        }

        pumpMessages (2);
        state.ResumeTiming();

        theRig->closeEditor();
    }

    state.SetLabel (tab == MainEditor::equipmentTabIndex ? "on EQUIPMENT" : "on CONNECTION");
}
BENCHMARK (BM_EditorClose)
    ->Arg (MainEditor::connectionTabIndex)
    ->Arg (MainEditor::equipmentTabIndex)
    ->Unit (benchmark::kMillisecond);

std::unique_ptr<tessivox::test::SlowKeyring> keyring;

// Longer than any open: the keyring is made to answer as soon as the editor has been painted.
constexpr int keyringStallMs = 2000;

void BM_EditorOpenSlowKeyring (benchmark::State& state)
{
    if (! keyring->isAvailable())
    {
        state.SkipWithError (keyring->whyUnavailable().toRawUTF8());
        return;
    }

    auto& settings = theRig->session().getSettings();
    theRig->session().getUiState().setAttribute ("tab", MainEditor::connectionTabIndex);

    if (! theRig->openAndCloseOnce())
    {
        state.SkipWithError ("the editor was never painted");
        return;
    }

    for (auto _ : state)
    {
        state.PauseTiming();
        keyring->stallFor (keyringStallMs);
        std::atomic<bool> readAnswered { false };
        std::thread reader ([&settings, &readAnswered]
        {
            benchmark::DoNotOptimize (settings.getValue ("password").length());
            readAnswered = true;
        });
        state.ResumeTiming();

        theRig->openEditor();
        const bool painted = theRig->showEditor();

        state.PauseTiming();
        const bool waitedThroughout = keyring->isStalled() && ! readAnswered;
        theRig->closeEditor();
        keyring->answerNow();
        reader.join();
        pumpMessages (2);
        state.ResumeTiming();

        if (! painted)
        {
            state.SkipWithError ("the editor was never painted");
            break;
        }

        if (! waitedThroughout)
        {
            state.SkipWithError ("the keyring answered before the editor was painted");
            break;
        }
    }

    state.SetLabel ("warm, on CONNECTION, keyring not answering");
}
BENCHMARK (BM_EditorOpenSlowKeyring)->Iterations (5)->Unit (benchmark::kMillisecond);

void BM_StatusTick (benchmark::State& state)
{
    auto& editor = theRig->openEditor();

    for (auto _ : state)
        editor.timerCallback (MainEditor::updateTimer);

    state.counters["favourites"] = editor.getEquipTab().getWatchComp().getNumTiles();
    theRig->editor.reset();
}
BENCHMARK (BM_StatusTick)->Unit (benchmark::kMicrosecond);

void BM_SlotRefresh (benchmark::State& state)
{
    auto& editor = theRig->openEditor();

    for (auto _ : state)
        editor.getEquipTab().refresh (2);

    state.counters["slots"] = editor.getEquipTab().getNumSlotPanels();
    theRig->editor.reset();
}
BENCHMARK (BM_SlotRefresh)->Unit (benchmark::kMicrosecond);

// A studio of that many devices (and the ten chains), linked, with the editor open.
struct MenuRig : tessivox::bench::LinkedRig
{
    explicit MenuRig (int devices) : LinkedRig (studioDevices (devices), studioChains())
    {
        linked = link();
        pumpMessages (200);

        if (linked)
            editor.reset (dynamic_cast<MainEditor*> (processor.createEditor()));
    }

    ~MenuRig() override { editor.reset(); }

    std::unique_ptr<MainEditor> editor;
};

int countRows (const juce::PopupMenu& menu)
{
    int rows = 0;

    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        rows += it.getItem().isSeparator || it.getItem().subMenu != nullptr ? 0 : 1;

    return rows;
}

void BM_DeviceMenu (benchmark::State& state)
{
    MenuRig rig ((int) state.range (0));

    if (rig.editor == nullptr)
    {
        state.SkipWithError ("no link");
        return;
    }

    int topRows = 0, rows = 0;

    for (auto _ : state)
    {
        juce::PopupMenu menu;
        rig.editor->getEquipTab().showDeviceMenu (menu);
        topRows = menu.getNumItems();
        benchmark::DoNotOptimize (menu);

        state.PauseTiming();
        rows = countRows (menu);
        state.ResumeTiming();
    }

    state.counters["devices"] = (double) state.range (0);
    state.counters["top_rows"] = topRows;
    state.counters["rows"] = rows;
}
BENCHMARK (BM_DeviceMenu)->Arg (100)->Arg (200)->Arg (400)->Arg (800)->Unit (benchmark::kMicrosecond);

void BM_DeviceMenuAllRows (benchmark::State& state)
{
    MenuRig rig ((int) state.range (0));

    if (rig.editor == nullptr)
    {
        state.SkipWithError ("no link");
        return;
    }

    for (auto _ : state)
    {
        juce::PopupMenu menu;
        rig.editor->getEquipTab().showDeviceMenu (menu);

        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (auto* row = it.getItem().customComponent.get())
                row->setSize (300, 20);
    }

    state.counters["devices"] = (double) state.range (0);
}
BENCHMARK (BM_DeviceMenuAllRows)->Arg (100)->Arg (200)->Arg (400)->Arg (800)->Unit (benchmark::kMicrosecond);

void BM_ChainPresetMenu (benchmark::State& state)
{
    auto& editor = theRig->openEditor();

    for (auto _ : state)
    {
        juce::PopupMenu menu;
        editor.getEquipTab().buildChainPresetMenu (menu);
        benchmark::DoNotOptimize (menu);
    }

    theRig->editor.reset();
}
BENCHMARK (BM_ChainPresetMenu)->Unit (benchmark::kMicrosecond);
} // namespace

int main (int argc, char** argv)
{
    // Only the private Secret Service of with-secret-service.sh, never the user's own keyring.
    if (juce::SystemStats::getEnvironmentVariable ("TESSIVOX_PRIVATE_SECRET_SERVICE", {}) != "1")
        setenv ("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tessivox-no-session-bus", 1);

    const tessivox::bench::BenchEnvironment environment;
    writePresets (Folders::factoryPresetsFile(), Folders::userPresetsFile());
    keyring = std::make_unique<tessivox::test::SlowKeyring>();
    const auto result = tessivox::bench::runLinked (argc, argv, theRig);
    keyring.reset();
    return result;
}
