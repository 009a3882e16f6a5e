// Renders a device panel or the editor to PNG with the stand-in art and lists its children, for
// screenshots and review:
//
//   tessivox-render panel <MODEL_ID> [--instance <id>] [--meters v0,v1,...] [--out file.png]
//   tessivox-render all <output folder> [MODEL_ID...]
//                                                 every model of the catalogue (or those named),
//                                                 one PNG each; a model it cannot draw is named
//                                                 on stderr and the exit status is 1
//   tessivox-render editor [--tab N] [--out file.png]
//
// The processor works offline in temporary folders; nothing is sent anywhere. Each child line:
// depth, kind, bounds, parameter ID and the frame or state it shows.

#include "core/Folders.h"
#include "core/MainProcessor.h"
#include "panels/framework/FilmstripWidgets.h"
#include "panels/framework/ImageRoots.h"
#include "panels/framework/Lamps.h"
#include "panels/framework/MyLookAndFeel.h"
#include "panels/framework/PanelCatalogue.h"

#include <cxxabi.h>
#include <iostream>

namespace
{
// typeid on a reference to a polymorphic object names the real class, not Component. The demangled
// text is allocated with malloc, hence std::free as the deleter; when demangling fails the raw
// name is used.
juce::String kindOf (const juce::Component& c)
{
    int status = 0;
    const auto* raw = typeid (c).name();
    std::unique_ptr<char, void (*) (void*)> demangled (abi::__cxa_demangle (raw, nullptr, nullptr, &status), std::free);
    return status == 0 ? juce::String (demangled.get()) : juce::String (raw);
}

// Marks a control that has no parameter, so its line does not show an empty field.
juce::String parameterOf (const juce::String& parameterId)
{
    return parameterId.isNotEmpty() ? parameterId : juce::String ("(unbound)");
}

// Builds one line: class, bounds, then the state belonging to the first type that matches. A class
// derived from another one in the chain has to stand before it, or the base branch would take it.
juce::String describe (juce::Component& c)
{
    auto text = kindOf (c) + " " + c.getBounds().toString();

    if (auto* knob = dynamic_cast<SliderCustom*> (&c))
        text << " param=" << parameterOf (knob->getParameterID()) << " value=" << knob->getValue() << " frame=" << knob->getShownFrame();
    else if (auto* power = dynamic_cast<SwitchCustom*> (&c))
        text << " param=" << parameterOf (power->getParameterID()) << " on=" << (int) power->getToggleState();
    else if (auto* button = dynamic_cast<TextButtonCustom*> (&c))
        text << " param=" << button->getParameterID() << " on=" << (int) button->getToggleState();
    else if (auto* list = dynamic_cast<ComboBoxCustom*> (&c))
        text << " param=" << list->getParameterID() << " item=" << list->getSelectedItemIndex();
    else if (auto* number = dynamic_cast<SliderTextBox*> (&c))
        text << " param=" << number->getParameterID() << " value=" << number->getValue();
    else if (auto* meter = dynamic_cast<Indicator*> (&c))
        text << " meter=" << meter->getMeterIndex() << " frame=" << meter->getFrame();
    else if (auto* led = dynamic_cast<LED*> (&c))
        text << " on=" << (int) led->getState();
    else if (auto* bits = dynamic_cast<FillBitMapIndicator*> (&c))
        text << " meter=" << bits->getMeterIndex() << " bits=" << bits->getBits();
    else if (auto* lamp = dynamic_cast<FillLEDIndicator*> (&c))
        text << " meter=" << lamp->getMeterIndex() << " level=" << lamp->getLevel();
    else if (auto* rgb = dynamic_cast<RGBIndicator*> (&c))
        text << " meter=" << rgb->getMeterIndex() << " colour=" << juce::String::toHexString ((juce::int64) rgb->getLampColour());

    // isEnabled also looks at the parents, so everything in a disabled group says disabled;
    // isVisible is the component's own flag, so the children of a hidden one are not marked for
    // it.
    if (! c.isEnabled())
        text << " disabled";

    if (! c.isVisible())
        text << " hidden";

    return text;
}

// Walks the tree depth first, two spaces per level, hidden children included. The root is not
// printed here: run writes it with describe and starts this at depth 1.
void dump (juce::Component& c, int depth)
{
    for (auto* child : c.getChildren())
    {
        std::cout << juce::String::repeatedString ("  ", depth) << describe (*child) << "\n";
        dump (*child, depth + 1);
    }
}

// Written to a temporary sibling and moved over the file; false when any step fails.
bool writePng (juce::Component& c, const juce::File& file)
{
    // A component of zero size gives an invalid picture, which ends in false below rather than in
    // an empty file. The scale of 1.0 makes one picture pixel per component pixel.
    const auto picture = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);

    if (! picture.isValid() || ! file.getParentDirectory().createDirectory().wasOk())
        return false;

    // Removes its file when it goes out of scope, so the early returns below leave nothing behind
    // and the target unchanged.
    juce::TemporaryFile temporary (file);

    {
        // The inner block closes the stream before the file is moved.
        juce::FileOutputStream out (temporary.getFile());
        juce::PNGImageFormat png;

        if (! out.openedOk() || ! png.writeImageToStream (picture, out))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
}

// Builds a record from the command line alone: fixed ID 1, two channels, enabled. At least 16
// meters are declared, more when more values are given, so each index set below is within the
// count: 3 values give 16 meters, 20 values give 20.
EquipPtr makeRecord (const juce::String& model, const juce::String& instance, const juce::StringArray& meters)
{
    ClientAudio::equip_info info;
    info.set_equip_id (1);
    info.set_model (model.toStdString());
    info.set_short_name (instance.toStdString());
    info.set_long_name (model.toStdString());
    info.set_num_meters (juce::jmax (16, meters.size()));
    info.set_channels (2);
    info.set_enabled (true);

    auto record = std::make_shared<Equip> (info, false);

    for (int i = 0; i < meters.size(); ++i)
        record->setMeter (i, meters[i].getDoubleValue());

    return record;
}

// Builds the panel and sizes it as a slot does; null when the catalogue builds none.
std::unique_ptr<EquipComp> buildPanel (Session& session, const juce::String& model, const juce::String& instance,
                                       const juce::StringArray& meters)
{
    auto panel = createEquipComp (session, makeRecord (model, instance, meters));

    if (panel == nullptr)
        return nullptr;

    // The size comes from the background; without one, from the area covering all children; and if
    // that is empty too, from 400x100, as writePng could not draw a panel of no size.
    auto bounds = panel->getBackgroundBounds();

    if (bounds.isEmpty())
        for (auto* child : panel->getChildren())
            bounds = bounds.getUnion (child->getBounds());

    panel->setBounds (bounds.isEmpty() ? juce::Rectangle<int> (400, 100) : bounds);
    // The record has its meter values by now; the refresh comes before describe and writePng look
    // at the panel.
    panel->refreshMeters();
    return panel;
}

// Returns the word after the flag, or the fallback if the flag is absent or last. The word is not
// checked, so a flag followed by another flag takes that one as its value.
juce::String option (const juce::StringArray& args, const juce::String& name, const juce::String& fallback = {})
{
    const auto at = args.indexOf (name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
}

int run (const juce::StringArray& args)
{
    const auto here = juce::File::getCurrentWorkingDirectory();
    auto out = [&] (const juce::String& fallback) { return here.getChildFile (option (args, "--out", fallback)); };

    // Declared before any panel or editor, so it is destroyed after them; a JUCE editor must not
    // outlive its processor.
    MainProcessor processor;
    auto& session = processor.getSession();

    if (args[0] == "panel" && args.size() >= 2)
    {
        const auto model = args[1];
        auto panel = buildPanel (session, model, option (args, "--instance", model + "_1"),
                                 juce::StringArray::fromTokens (option (args, "--meters"), ",", {}));

        if (panel == nullptr)
        {
            std::cerr << "no panel for " << model << "\n";
            return 1;
        }

        std::cout << describe (*panel) << "\n";
        dump (*panel, 1);
        return writePng (*panel, out (model + ".png")) ? 0 : 1;
    }

    if (args[0] == "all" && args.size() >= 2)
    {
        const auto folder = here.getChildFile (args[1]);
        const auto models = args.size() > 2 ? juce::StringArray (args.begin() + 2, args.size() - 2) : panels::getModelIds();
        int written = 0;
        juce::StringArray failed;

        for (const auto& model : models)
        {
            // The model's first instance that has parameters (RND_542 exists only as "_2").
            const auto second = model + "_2";
            // When neither instance has parameters the first is used, and the panel is still
            // tried.
            const auto instance = session.getDeviceParams (model + "_1").empty() && ! session.getDeviceParams (second).empty()
                                      ? second
                                      : model + "_1";

            auto panel = buildPanel (session, model, instance, {});

            // A failed model is noted and the loop goes on, so one run names all that cannot be
            // drawn.
            if (panel == nullptr)
            {
                std::cerr << "cannot draw " << model << ": no panel\n";
                failed.add (model);
            }
            else if (! writePng (*panel, folder.getChildFile (model + ".png")))
            {
                std::cerr << "cannot draw " << model << ": " << folder.getChildFile (model + ".png").getFullPathName()
                          << " not written\n";
                failed.add (model);
            }
            else
            {
                ++written;
                std::cout << model << " " << panel->getBounds().toString() << "\n";
            }
        }

        std::cout << written << " of " << models.size() << " panels written to " << folder.getFullPathName() << "\n";

        if (failed.isEmpty())
            return 0;

        std::cerr << failed.size() << " not drawn: " << failed.joinIntoString (" ") << "\n";
        return 1;
    }

    if (args[0] == "editor")
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());

        if (editor == nullptr)
            return 1;

        // Looks for tabs among the editor's direct children only; without any, --tab has no
        // effect. The tab is chosen before the dump and the snapshot so that both show it.
        if (auto* tabs = [&]() -> juce::TabbedComponent* {
                for (auto* child : editor->getChildren())
                    if (auto* t = dynamic_cast<juce::TabbedComponent*> (child))
                        return t;
                return nullptr;
            }())
            tabs->setCurrentTabIndex (option (args, "--tab", "0").getIntValue());

        std::cout << describe (*editor) << "\n";
        dump (*editor, 1);
        return writePng (*editor, out ("editor.png")) ? 0 : 1;
    }

    std::cerr << "usage: tessivox-render panel <MODEL_ID> [--instance <id>] [--meters v0,v1,...] [--out file.png]\n"
                 "       tessivox-render all <output folder> [MODEL_ID...]\n"
                 "       tessivox-render editor [--tab N] [--out file.png]\n";
    return 2;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::StringArray args (argv + 1, argc - 1);

    if (args.isEmpty())
        return run ({ "help" });

    // Temporary folders: the tool never reads or writes the user's own files.
    const auto root = juce::File::createTempFile ("tessivox-render");
    // createTempFile only picks an unused name, so the folder has to be made here.
    root.createDirectory();
    // Must come before the run call below, which constructs the processor with these folders in
    // place.
    Folders::setBasesForTests ({ root.getChildFile ("user"), root.getChildFile ("common"), root.getChildFile ("desktop"),
                                 root.getChildFile ("home") });

    const juce::File art (TESSIVOX_STANDIN_ART_DIR);
    ImageRoots::setForTests (ImageRoots::standinBelow (art));

    int result = 0;
    {
        // The look and feel must outlive the components that run creates, and the default pointer
        // has to be reset before it is destroyed.
        MyLookAndFeel lookAndFeel;
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        result = run (args);
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    // The processor is gone when run returns, so the folders can be dropped and deleted now.
    Folders::clearBasesForTests();
    root.deleteRecursively();
    return result;
}
