/*
 * Keeps the reverb's knobs, menus and host parameters in step with two byte blocks and passes
 * those to the studio from a timer. A knob or hidden slider reports to sliderValueChanged, which
 * writes the value into its block; a menu choice goes through showMenu to a handler, which updates
 * the button text, the block and the parameter. The sync methods work the other way, rebuilding a
 * block and its widgets from the parameters. They need the knobs and the time lists, which is why
 * the constructor calls them near its end.
 */
#include "panels/special/BRIC_M7.h"

#include "core/Session.h"
#include "panels/special/DeviceParams.h"
#include "panels/special/tables/BricPrograms.h"
#include "panels/special/tables/BricTimeRanges.h"
#include "panels/special/tables/BricValueNames.h"

namespace
{
const juce::String backgroundName ("BRIC_M7/bricasti_bg_midi.jpg");
const juce::String knobImage ("BRIC_M7/bricasti_knob_meter_90f.png");
const juce::String inputKnobImage ("BRIC_M7/knob_input_11f.png");

const juce::Colour white (0xFFFFFFFFu);
const juce::Colour red (0xFFFF0000u);

// The value-table knobs in the order they are laid out and added, with their places.
struct KnobRow
{
    int control, x, y;
};

// Every control from 1 to 17 needs exactly one row: the constructor sets a knob's range and
// bounds, shows it and listens to it only while walking this table.
const KnobRow knobRows[]
{
    { bric::wetMix, 29, 132 },        { bric::dryMix, 29, 221 },
    { bric::modulation, 625, 46 },    { bric::diffusion, 625, 136 },   { bric::density, 625, 225 },
    { bric::vlf, 285, 45 },           { bric::size, 385, 45 },         { bric::rolloff, 485, 46 },
    { bric::earlyRolloff, 285, 136 }, { bric::earlySelect, 385, 136 }, { bric::earlyReverbMix, 485, 136 },
    { bric::delayLevel, 285, 224 },   { bric::delayMod, 385, 224 },
    { bric::hfRtMult, 866, 46 },      { bric::hfRtXover, 866, 137 },
    { bric::lfRtMult, 765, 46 },      { bric::lfRtXover, 765, 137 },
};

// Wet and dry mix are absent because the constructor gives those knobs bricMixLevels instead. The
// result is a reference, so an unlisted control gets a static empty list that outlives the call.
const std::vector<juce::String>& valueNamesOf (int control)
{
    switch (control)
    {
        case bric::modulation:     return bricModulationNames;
        case bric::diffusion:      return bricDiffusionNames;
        case bric::density:        return bricDensityNames;
        case bric::vlf:            return bricVlfNames;
        case bric::size:           return bricSizeNames;
        case bric::rolloff:
        case bric::earlyRolloff:   return bricRolloffNames;
        case bric::earlySelect:    return bricEarlySelectNames;
        case bric::earlyReverbMix: return bricEarlyReverbMixNames;
        case bric::delayLevel:     return bricDelayLevelNames;
        case bric::delayMod:       return bricDelayModNames;
        case bric::hfRtMult:       return bricHfRtMultNames;
        case bric::hfRtXover:      return bricHfRtXoverNames;
        case bric::lfRtMult:       return bricLfRtMultNames;
        case bric::lfRtXover:      return bricLfRtXoverNames;
        default:                   break;
    }

    static const std::vector<juce::String> none;
    return none;
}

juce::StringArray toStringArray (const std::vector<juce::String>& items)
{
    juce::StringArray result;

    for (const auto& item : items)
        result.add (item);

    return result;
}

// The submenus of a time menu: one per range, holding the next items of the whole list.
template <typename Range>
juce::PopupMenu timeMenu (const std::vector<juce::String>& rangeNames, const std::vector<Range>& ranges,
                          const juce::StringArray& items)
{
    juce::PopupMenu menu;
    // Counts through the whole list across the submenus, so ids don't restart: if the first range
    // yields 3 items they get ids 1 to 3 and the second submenu starts at 4. The id is the list
    // index plus one because a popup menu reports 0 when dismissed.
    int next = 0;

    for (size_t r = 0; r < ranges.size(); ++r)
    {
        juce::PopupMenu submenu;

        // The range is expanded only for its item count; the texts come from the list, and the
        // second test stops before running past its end.
        for (size_t i = 0, n = makeBricTimeItems (ranges[r]).size(); i < n && next < items.size(); ++i, ++next)
            submenu.addItem (next + 1, items[next]);

        menu.addSubMenu (r < rangeNames.size() ? rangeNames[r] : juce::String(), submenu);
    }

    return menu;
}
} // namespace

BRIC_M7::BRIC_M7 (Session& s, EquipPtr e, const AudioParameter::ParameterList*)
    : EquipComp (s, std::move (e), backgroundName)
{
    auto& state = getParameterState();

    inputKnob = std::make_unique<SliderDiscrete> (state, paramIdAt (bric::inputGain), inputKnobImage, 11);

    // Relies on the control numbers running without a gap from modulation to dryMix. Slot 0 of the
    // array stays null, since the input knob is kept apart, and a loop over all slots must allow
    // for that.
    for (int control = bric::modulation; control <= bric::dryMix; ++control)
    {
        if (control == bric::wetMix || control == bric::dryMix)
            knobs[(size_t) control] = std::make_unique<BricSliderContinuous> (state, paramIdAt (control), knobImage,
                                                                              bricMixLevels);
        else
            knobs[(size_t) control] = std::make_unique<BricSliderContinuous> (state, paramIdAt (control), knobImage,
                                                                              valueNamesOf (control));
    }

    // Slot i belongs to control reverbTime + i; sliderValueChanged uses the same sum to turn a
    // slot back into its control.
    for (int i = 0; i < (int) menuParams.size(); ++i)
        menuParams[(size_t) i] = std::make_unique<BricParam> (state, paramIdAt (bric::reverbTime + i));

    for (const auto& row : knobRows)
    {
        auto& knob = *knobs[(size_t) row.control];

        if (auto* parameter = knob.getParameter())
        {
            const auto& range = parameter->getNormalisableRange();
            knob.setRange (range.start, range.end, 1.0);
        }

        knob.setBounds (row.x, row.y, knob.getFrameWidth(), knob.getFrameHeight() + BricSliderContinuous::labelStrip);
        addAndMakeVisible (knob);
        knob.addListener (this);
    }

    inputKnob->addListener (this);
    addAndMakeVisible (*inputKnob);

    for (auto& parameterSlider : menuParams)
        parameterSlider->addListener (this);

    // No listener is added to the five buttons here; that waits for the first block tick, so
    // clicks during the first 1500 ms open no menu.
    addAndMakeVisible (programButton);
    styleDisplayButton (programButton, white, juce::Colours::transparentBlack, displayLook);
    addAndMakeVisible (preDelayButton);
    styleDisplayButton (preDelayButton, red, juce::Colours::transparentBlack, displayLook);
    // The item lists have to be filled before syncProgramBlock runs below, as showTimeItem ignores
    // an index outside its list and the buttons would stay blank.
    preDelayItems = toStringArray (makeBricTimeItemList (bricPreDelayRanges));
    addAndMakeVisible (reverbTimeButton);
    styleDisplayButton (reverbTimeButton, red, juce::Colours::transparentBlack, displayLook);
    reverbTimeItems = toStringArray (makeBricTimeItemList (bricReverbTimeRanges));
    addAndMakeVisible (delayTimeButton);
    styleDisplayButton (delayTimeButton, red, juce::Colours::transparentBlack, displayLook);
    delayTimeItems = toStringArray (makeBricTimeItemList (bricDelayTimeRanges));
    addAndMakeVisible (audioFormatButton);
    styleDisplayButton (audioFormatButton, red, juce::Colours::transparentBlack, displayLook);

    syncSystemBlock();
    syncProgramBlock();

    getSession().addActionListener (this);
    startTimer (blockTimerId, blockPeriodMs);
}

BRIC_M7::~BRIC_M7()
{
    stopTimer (blockTimerId);
    getSession().removeActionListener (this);

    inputKnob->removeListener (this);

    for (auto* button : { &programButton, &preDelayButton, &reverbTimeButton, &delayTimeButton, &audioFormatButton })
        button->removeListener (this);

    for (auto& parameterSlider : menuParams)
        parameterSlider->removeListener (this);

    for (auto& knob : knobs)
        if (knob != nullptr)
            knob->removeListener (this);
}

void BRIC_M7::resized()
{
    inputKnob->setBounds (22, 4, inputKnob->getFrameWidth(), inputKnob->getFrameHeight());
    programButton.setBounds (192, 4, 290, 30);
    audioFormatButton.setBounds (1, 90, 100, 25);
    reverbTimeButton.setBounds (115, 92, 150, 25);
    preDelayButton.setBounds (115, 181, 150, 25);
    delayTimeButton.setBounds (115, 268, 150, 25);
}

//==============================================================================
int BRIC_M7::parameterValue (int control)
{
    return getDeviceParamValue (getParameterState(), controlName (control));
}

void BRIC_M7::setParameter (int control, int value)
{
    setDeviceParamValue (getParameterState(), controlName (control), value);
}

int BRIC_M7::controlOf (TimeMenu which) noexcept
{
    switch (which)
    {
        case TimeMenu::preDelay:   return bric::preDelay;
        case TimeMenu::reverbTime: return bric::reverbTime;
        case TimeMenu::delayTime:  return bric::delayTime;
    }

    return bric::reverbTime;
}

// Expects one of the three time controls: any other number ends up at the reverb time menu.
BRIC_M7::TimeMenu BRIC_M7::timeMenuOf (int control) noexcept
{
    if (control == bric::preDelay)
        return TimeMenu::preDelay;

    return control == bric::delayTime ? TimeMenu::delayTime : TimeMenu::reverbTime;
}

juce::TextButton& BRIC_M7::getTimeButton (TimeMenu which) noexcept
{
    switch (which)
    {
        case TimeMenu::preDelay:   return preDelayButton;
        case TimeMenu::delayTime:  return delayTimeButton;
        case TimeMenu::reverbTime: break;
    }

    return reverbTimeButton;
}

const juce::StringArray& BRIC_M7::getTimeItems (TimeMenu which) const noexcept
{
    switch (which)
    {
        case TimeMenu::preDelay:   return preDelayItems;
        case TimeMenu::delayTime:  return delayTimeItems;
        case TimeMenu::reverbTime: break;
    }

    return reverbTimeItems;
}

BricSliderContinuous& BRIC_M7::getKnob (int control) const
{
    return *knobs.at ((size_t) control);
}

// Changes the button text only; the block and the parameter are the caller's job. An index outside
// the list leaves the old text standing.
void BRIC_M7::showTimeItem (TimeMenu which, int index)
{
    const auto& items = getTimeItems (which);

    if (index >= 0 && index < items.size())
        getTimeButton (which).setButtonText (items[index]);
}

void BRIC_M7::showProgramText (int index)
{
    if (index >= 0 && (size_t) index < bricFactoryPrograms.size())
        programButton.setButtonText (bricFactoryPrograms[(size_t) index].first);
}

void BRIC_M7::showAudioFormat (int format)
{
    if (format >= 0 && format < audioFormatNames.size())
        audioFormatButton.setButtonText (audioFormatNames[format]);
}

//==============================================================================
void BRIC_M7::syncSystemBlock()
{
    // The block is written directly instead of waiting for the knob's callback, because setValue
    // notifies later, and not at all when the value is unchanged.
    auto& wet = *knobs[bric::wetMix];
    const auto w = parameterValue (bric::wetMix);
    wet.setValue (w, juce::sendNotificationAsync);
    wet.refreshLabel();
    // The system block takes what codeOf returns for the value, not the value itself.
    blocks.setWetLevelCode (wet.codeOf (w));

    auto& dry = *knobs[bric::dryMix];
    const auto d = parameterValue (bric::dryMix);
    dry.setValue (d, juce::sendNotificationAsync);
    dry.refreshLabel();
    blocks.setDryLevelCode (dry.codeOf (d));

    const auto format = parameterValue (bric::audioFormat);
    blocks.setAudioFormat (format);
    showAudioFormat (format);
}

void BRIC_M7::syncProgramBlock()
{
    const auto program = parameterValue (bric::factoryPreset);

    // The dump must come first, since the loop below lays the parameter values over it. With
    // program 5 chosen and Size since moved to 10, the dump brings in program 5's own Size and the
    // loop then restores 10. A number without a dump returns false and leaves the button text
    // alone.
    if (blocks.loadFactoryDump (program))
        showProgramText (program);

    for (auto control : bric::programControls)
    {
        const auto v = parameterValue (control);
        blocks.setProgramValue (control, v);

        // Controls in this span have a visible knob; the remaining program controls are times
        // shown on a menu button.
        if (control >= bric::modulation && control <= bric::lfRtXover)
        {
            auto& knob = *knobs[(size_t) control];
            knob.setValue (v, juce::sendNotificationAsync);
            knob.refreshLabel();
        }
        else
        {
            showTimeItem (timeMenuOf (control), v);
        }
    }

    blocks.markProgramDirty();
}

void BRIC_M7::loadFactoryProgram (int index)
{
    if (index < 0 || (size_t) index >= bricFactoryPrograms.size())
        return;

    // While this flag is set, sliderValueChanged ignores a change of Factory Preset. Otherwise
    // setting that parameter below could start syncProgramBlock from inside this load.
    const juce::ScopedValueSetter<bool> loading (loadingProgram, true);
    blocks.loadFactoryDump (index);

    // The values are read from a private copy because a setParameter call can come back through
    // sliderValueChanged and write into the panel's own block while the loop is still running.
    BricBlocks dump;
    dump.loadFactoryDump (index);

    for (auto control : bric::programControls)
        setParameter (control, dump.getProgramValue (control));

    setParameter (bric::factoryPreset, index);
    juce::Logger::writeToLog ("Set new preset to " + juce::String (index) + " ");
}

//==============================================================================
void BRIC_M7::sendBlock (const BricByteBlock& block)
{
    getSession().sendMidi (getEquip()->equipId, block.data(), (unsigned int) block.size());
}

void BRIC_M7::timerCallback (int timerId)
{
    // The framework's coalesced send never runs here: every setting travels in the blocks.
    if (timerId == ControlMgr::sendTimerId)
    {
        stopTimer (timerId);
        return;
    }

    if (timerId != blockTimerId)
        return;

    // Null means that no block is waiting. When both are dirty, as after a reconnect, the system
    // block leaves on one tick and the program block on the next, so the full state takes up to
    // two periods, 3000 ms.
    if (const auto* block = blocks.takeBlockToSend())
        sendBlock (*block);

    if (buttonsPending)
    {
        buttonsPending = false;

        for (auto* button : { &programButton, &preDelayButton, &reverbTimeButton, &delayTimeButton, &audioFormatButton })
            button->addListener (this);   // adding twice has no effect
    }
}

void BRIC_M7::actionListenerCallback (const juce::String& message)
{
    if (message == "server connected")
    {
        blocks.markSystemDirty();
        blocks.markProgramDirty();
    }
}

void BRIC_M7::sliderValueChanged (juce::Slider* slider)
{
    // Finds the source by comparing pointers, and each branch returns once it has matched. The
    // base class version isn't called, so nothing is queued for the framework's own control send
    // from here.
    const auto v = (int) slider->getValue();

    if (slider == inputKnob.get())
    {
        getSession().sendSetControl (getEquip()->equipId, bric::inputGain, v);
        return;
    }

    if (slider == knobs[bric::wetMix].get())
    {
        blocks.setWetLevelCode (knobs[bric::wetMix]->codeOf (v));
        return;
    }

    if (slider == knobs[bric::dryMix].get())
    {
        blocks.setDryLevelCode (knobs[bric::dryMix]->codeOf (v));
        return;
    }

    // Wet and dry were handled above because they live in the system block; these fifteen belong
    // to the program block.
    for (int control = bric::modulation; control <= bric::lfRtXover; ++control)
    {
        if (slider == knobs[(size_t) control].get())
        {
            blocks.setProgramValue (control, v);
            return;
        }
    }

    // The menu-driven parameters, changed from anywhere: a menu, automation, a restored state.
    for (int i = 0; i < (int) menuParams.size(); ++i)
    {
        if (slider != menuParams[(size_t) i].get())
            continue;

        const auto control = bric::reverbTime + i;

        if (control == bric::audioFormat)
        {
            blocks.setAudioFormat (v);
            showAudioFormat (v);
        }
        else if (control == bric::factoryPreset)
        {
            // A preset changed from outside swaps the dump underneath but keeps the other
            // parameters as they stand; only loadFactoryProgram writes a program's own values to
            // them.
            if (! loadingProgram)
                syncProgramBlock();
        }
        else
        {
            blocks.setProgramValue (control, v);
            showTimeItem (timeMenuOf (control), v);
        }

        return;
    }
}

//==============================================================================
void BRIC_M7::buttonClicked (juce::Button* button)
{
    if (button == &programButton)
        showMenu (buildProgramMenu(), [] (BRIC_M7& p, int id) { p.handleProgramMenuResult (id); });
    else if (button == &preDelayButton)
        showMenu (buildTimeMenu (TimeMenu::preDelay),
                  [] (BRIC_M7& p, int id) { p.handleTimeMenuResult (TimeMenu::preDelay, id); });
    else if (button == &reverbTimeButton)
        showMenu (buildTimeMenu (TimeMenu::reverbTime),
                  [] (BRIC_M7& p, int id) { p.handleTimeMenuResult (TimeMenu::reverbTime, id); });
    else if (button == &delayTimeButton)
        showMenu (buildTimeMenu (TimeMenu::delayTime),
                  [] (BRIC_M7& p, int id) { p.handleTimeMenuResult (TimeMenu::delayTime, id); });
    else if (button == &audioFormatButton)
        showMenu (buildAudioFormatMenu(), [] (BRIC_M7& p, int id) { p.handleAudioFormatMenuResult (id); });
}

void BRIC_M7::showMenu (juce::PopupMenu menu, std::function<void (BRIC_M7&, int)> handler)
{
    // The call returns at once and the panel may be deleted while the menu is open, so the
    // callback holds a SafePointer that turns null on deletion. A dismissed menu still calls the
    // handler, with id 0.
    menu.showMenuAsync (juce::PopupMenu::Options(),
                        [safe = juce::Component::SafePointer<BRIC_M7> (this), handler] (int itemId)
                        {
                            if (auto* panel = safe.getComponent())
                                handler (*panel, itemId);
                        });
}

juce::PopupMenu BRIC_M7::buildProgramMenu() const
{
    juce::PopupMenu menu;
    // The id runs on across categories, and the handler reads id - 1 as an index into
    // bricFactoryPrograms, so the names taken category by category must be in that list's order.
    // With 10 names in the first category, the second one starts at id 11, which is program 10.
    int itemId = 1;

    for (size_t c = 0; c < bricProgramCategories.size(); ++c)
    {
        juce::PopupMenu submenu;

        if (c < bricProgramNames.size())
            for (const auto& name : bricProgramNames[c])
                submenu.addItem (itemId++, name);

        menu.addSubMenu (bricProgramCategories[c], submenu);
    }

    return menu;
}

juce::PopupMenu BRIC_M7::buildTimeMenu (TimeMenu which) const
{
    switch (which)
    {
        case TimeMenu::preDelay:   return timeMenu (bricPreDelayRangeNames, bricPreDelayRanges, preDelayItems);
        case TimeMenu::delayTime:  return timeMenu (bricDelayTimeRangeNames, bricDelayTimeRanges, delayTimeItems);
        case TimeMenu::reverbTime: break;
    }

    return timeMenu (bricReverbTimeRangeNames, bricReverbTimeRanges, reverbTimeItems);
}

juce::PopupMenu BRIC_M7::buildAudioFormatMenu() const
{
    juce::PopupMenu menu;

    // Ids 1, 2 and 3 stand for formats 0, 1 and 2, leaving 0 for a dismissed menu.
    for (int i = 0; i < audioFormatNames.size(); ++i)
        menu.addItem (i + 1, audioFormatNames[i]);

    return menu;
}

void BRIC_M7::handleProgramMenuResult (int itemId)
{
    if (itemId >= 1 && (size_t) itemId <= bricFactoryPrograms.size())
    {
        // The load sets the parameters with the preset callback held back, so the sync has to
        // follow: it rereads them into the block, moves the knobs and marks the block for sending.
        // Id 1 loads program 0.
        showProgramText (itemId - 1);
        loadFactoryProgram (itemId - 1);
        syncProgramBlock();
        return;
    }

    // Id 0, from a dismissed menu, or an id past the list puts back the text of the current
    // program.
    showProgramText (parameterValue (bric::factoryPreset));
}

void BRIC_M7::handleTimeMenuResult (TimeMenu which, int itemId)
{
    const auto control = controlOf (which);

    if (itemId >= 1 && itemId <= getTimeItems (which).size())
    {
        const auto index = itemId - 1;
        showTimeItem (which, index);
        // The block is written before the parameter, so it holds the choice even when setting the
        // parameter brings no callback. Item id 4 stores index 3.
        blocks.setProgramValue (control, index);
        setParameter (control, index);
        return;
    }

    showTimeItem (which, parameterValue (control));
}

void BRIC_M7::handleAudioFormatMenuResult (int itemId)
{
    if (itemId >= 1 && itemId <= audioFormatNames.size())
    {
        const auto index = itemId - 1;
        showAudioFormat (index);
        // The format belongs to the system block, unlike the time menus, whose values go to the
        // program block.
        blocks.setAudioFormat (index);
        setParameter (bric::audioFormat, index);
        return;
    }

    showAudioFormat (parameterValue (bric::audioFormat));
}
