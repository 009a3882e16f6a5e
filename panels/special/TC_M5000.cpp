/*
 * Runs the panel of a reverb that is set by byte messages, with the parameters as the source of
 * the values sent. Knob moves are flagged in sliderValueChanged and go out on a tick of the knob
 * timer; a program choice writes the parameters first and then calls syncFromParameters, which
 * sends them and sets the knobs. Both paths record what went out in lastSent, so a tick can tell
 * whether a parameter has moved since. The position in knobRows, knobs and lastSent is the control
 * number, and that order has to be kept.
 */
#include "panels/special/TC_M5000.h"

#include "core/Session.h"
#include "panels/framework/MeterValues.h"
#include "panels/special/DeviceParams.h"

namespace
{
const juce::String backgroundName ("TC_M5000/tc_m5000_interface.jpg");
const juce::String knobImage ("TC_M5000/knob_meter_blue_90f.png");
const juce::String meterImage ("TC_M5000/meter_single_11f.png");
const juce::String digitImage ("BRIC_M7/bricasti_characters_91f.png");
constexpr int meterFrames = 11;
constexpr int digitFrames = 91;

// How each knob is built and where it stands.
struct KnobRow
{
    const char* caption;
    int minimum, maximum;
    const M5000ValueNameList* names;   // null: numeric
    const char* unit;
    float divisor;
    int x, y;
};

// The row's position is its control number. Too many rows fail to compile, but a missing one
// leaves a zeroed row at the end, with a null caption and an empty range.
const KnobRow knobRows[m5000::numSentControls]
{
    { "", 0, 100, nullptr, "%", 1.0f, 35, 17 },                          // Mix
    { "", 0, 100, &m5000LevelNames, "", 1.0f, 35, 107 },                 // In Level
    { "", 0, 100, &m5000LevelNames, "", 1.0f, 35, 196 },                 // Out Level
    { "Decay", 3, 600, nullptr, "Sec", 10.0f, 170, 36 },
    { "X Low", 1, 250, nullptr, "X Mult", 100.0f, 170, 126 },
    { "x High", 1, 200, nullptr, "X Mult", 100.0f, 170, 215 },
    { "Diffuse", 1, 25, nullptr, "", 1.0f, 280, 36 },
    { "Shape", 0, 5, &m5000ShapeNames, "", 1.0f, 280, 126 },
    { "X Size", 0, 20, &m5000SizeNames, "", 1.0f, 280, 215 },
    { "PreDelay", 0, 2000, nullptr, "ms", 10.0f, 390, 36 },
    { "Rev Feed", 0, 1000, nullptr, "ms", 10.0f, 390, 126 },
    { "HI Cut", 14, 30, &m5000HiCutNames, "", 1.0f, 390, 215 },
    { "Attack", 20, 100, &m5000AttackNames, "", 1.0f, 500, 36 },
    { "Lo-XOver", 0, 30, &m5000XOverNames, "", 1.0f, 500, 126 },
    { "Hi-XOver", 0, 30, &m5000XOverNames, "", 1.0f, 500, 215 },
    { "Init Level", 0, 100, &m5000LevelNames, "", 1.0f, 610, 36 },
    { "Rev Level", 0, 100, &m5000LevelNames, "", 1.0f, 610, 126 },
    { "R Width", 0, 100, nullptr, "%", 1.0f, 610, 215 },
    { "I-XFeed", 0, 1, &m5000OffOnNames, "", 1.0f, 720, 36 },
    { "Rev Diff", 0, 100, nullptr, "%", 1.0f, 720, 126 },
    { "BuildUp", 0, 100, nullptr, "", 1.0f, 720, 215 },
    { "I Attack", 0, 100, &m5000LevelNames, "", 1.0f, 830, 36 },
    { "I Decay", 0, 100, &m5000LevelNames, "", 1.0f, 830, 126 },
};
} // namespace

TC_M5000::TC_M5000 (Session& s, EquipPtr e, const AudioParameter::ParameterList*)
    : EquipComp (s, std::move (e), backgroundName)
{
    auto& state = getParameterState();

    for (int control = 0; control < m5000::numSentControls; ++control)
    {
        const auto& row = knobRows[control];
        const auto number = m5000::parameterNumber (control);

        if (row.names != nullptr)
            knobs.push_back (std::make_unique<M5000SliderContinuous> (state, paramIdAt (control), knobImage, *row.names,
                                                                      row.caption, number, row.minimum, row.maximum));
        else
            knobs.push_back (std::make_unique<M5000SliderContinuous> (state, paramIdAt (control), knobImage, row.caption,
                                                                      row.unit, number, row.minimum, row.maximum,
                                                                      row.divisor));
    }

    factoryPresetSlider = std::make_unique<BricParam> (state, paramIdAt (m5000::factoryPreset));

    for (size_t i = 0; i < meters.size(); ++i)
        meters[i] = std::make_unique<Indicator> ((int) i, meterImage, meterFrames);

    // The digits take indicator indices 4, 3 and 2 from left to right; 0 and 1 belong to the
    // meters.
    for (size_t i = 0; i < digits.size(); ++i)
        digits[i] = std::make_unique<Indicator> (4 - (int) i, digitImage, digitFrames);

    for (auto& knob : knobs)
    {
        addAndMakeVisible (*knob);
        knob->addListener (this);
    }

    // The button gets its listener on the first timer tick, not here.
    addAndMakeVisible (programButton);
    styleDisplayButton (programButton, juce::Colours::white, juce::Colours::white, displayLook);

    for (auto& meter : meters)
    {
        addAndMakeVisible (*meter);
        meter->setValue ((float) meters::finiteOrZero (getMeterValue (meter->getMeterIndex())));
    }

    for (auto& digit : digits)
        addAndMakeVisible (*digit);

    // Comes after the knobs and digits are built, because it dereferences both.
    syncFromParameters();

    getSession().addActionListener (this);
    startTimer (knobTimerId, sendTimerPeriodMs);
}

TC_M5000::~TC_M5000()
{
    // The timer and listeners go first, while the knobs and button they use still exist. Removing
    // the button's listener does nothing if the first tick never came.
    stopTimer (knobTimerId);
    getSession().removeActionListener (this);
    programButton.removeListener (this);

    for (auto& knob : knobs)
        knob->removeListener (this);
}

void TC_M5000::resized()
{
    for (int control = 0; control < (int) knobs.size(); ++control)
    {
        auto& knob = *knobs[(size_t) control];
        knob.setBounds (knobRows[control].x, knobRows[control].y, knob.getFrameWidth(),
                        knob.getFrameHeight() + M5000SliderContinuous::labelStrip);
    }

    programButton.setBounds (150, 0, 330, 40);

    for (size_t i = 0; i < meters.size(); ++i)
        meters[i]->setBounds (540, i == 0 ? 5 : 18, meters[i]->getFrameWidth(), meters[i]->getFrameHeight());

    for (size_t i = 0; i < digits.size(); ++i)
        digits[i]->setBounds (480 + 13 * (int) i, 11, digits[i]->getFrameWidth(), digits[i]->getFrameHeight());
}

//==============================================================================
void TC_M5000::sendParameter (std::uint16_t parameterNumber, std::uint16_t packedValue)
{
    const auto message = m5000::parameterMessage (parameterNumber, packedValue);
    getSession().sendMidi (getEquip()->equipId, message.data(), (unsigned int) message.size());
}

void TC_M5000::sendControl (int control, int value)
{
    // The full re-send uses the plain 16-bit form, where the timer uses two 7-bit halves: 600 goes
    // out here as 600, there as 4 and 88, since 4 * 128 + 88 = 600.
    sendParameter (m5000::parameterNumber (control), m5000::packPlain (value));
    lastSent[(size_t) control] = value;
    auto& knob = *knobs[(size_t) control];
    // No listener hears this, so the knob is not flagged as changed and the next tick does not
    // send the value again. valueChanged is called by hand because setValue skips it without
    // notification.
    knob.setValue (value, juce::dontSendNotification);
    knob.valueChanged();
}

void TC_M5000::syncFromParameters()
{
    auto& state = getParameterState();
    // The algorithm has to be known first: it selects which controls are sent and whether the
    // extra knobs show.
    selection = m5000::decodeFactoryPreset (getDeviceParamValue (state, m5000::displayName (m5000::factoryPreset)));
    showProgram();

    for (auto control : m5000::resendControls (selection.algorithm))
        sendControl (control, getDeviceParamValue (state, m5000::displayName (control)));

    const auto extras = m5000::extraKnobsFor (selection.algorithm);

    // With leave, the knobs from Rev Diff to I Decay stay as they are; otherwise they are shown or
    // hidden together.
    if (extras != m5000::ExtraKnobs::leave)
        for (int control = m5000::revDiff; control <= m5000::iDecay; ++control)
            knobs[(size_t) control]->setVisible (extras == m5000::ExtraKnobs::show);
}

void TC_M5000::showProgram()
{
    const auto display = m5000::describe (selection);
    programButton.setButtonText (display.buttonText());
    juce::Logger::writeToLog ("  set M5000 preset to " + display.bankName + display.programName);

    const auto frames = display.digitFrames();

    for (size_t i = 0; i < digits.size(); ++i)
        digits[i]->setFrame (frames[i]);
}

void TC_M5000::refreshMeters()
{
    for (auto& meter : meters)
    {
        const auto bits = meters::toMask (getMeterValue (meter->getMeterIndex()));
        int lit = 0;

        // Finds the highest set bit and shows the frame one above its number: mask 5 has bits 0
        // and 2 set, so frame 3 appears. Frame 0 stands for no bit; with 11 frames, bits from 10
        // up are ignored.
        for (int j = meter->getNumFrames() - 1; j >= 1; --j)
        {
            if ((bits >> (j - 1)) & 1u)
            {
                lit = j;
                break;
            }
        }

        meter->setFrame (lit);
        meter->repaint();
    }
}

//==============================================================================
void TC_M5000::timerCallback (int timerId)
{
    if (timerId == knobTimerId)
    {
        // The first tick connects the program button and sends no knob. Flags raised by then are
        // kept and go out one period later.
        if (programButtonPending)
        {
            programButtonPending = false;
            programButton.addListener (this);
        }
        else
        {
            auto& state = getParameterState();

            for (int control = 0; control < (int) knobs.size(); ++control)
            {
                // The parameter's value goes out, not the knob's: X High's knob stops short of its
                // parameter's range, so a change beyond its end moves the parameter alone.
                auto& knob = *knobs[(size_t) control];
                const auto v = getDeviceParamValue (state, m5000::displayName (control));

                // A knob goes out when it was moved, or when it is pinned and its parameter
                // differs from the last value sent. X High's knob ends at 200, so a parameter
                // moving between two values above 200 raises no flag and is caught by lastSent.
                if (! knob.changed && ! (isPinned (control) && v != lastSent[(size_t) control]))
                    continue;

                knob.changed = false;
                lastSent[(size_t) control] = v;
                sendParameter (knob.getParameterNumber(), m5000::packSevenBitHalves (v));
            }
        }

        startTimer (knobTimerId, sendTimerPeriodMs);
    }

    // Outside the test, so ticks of other timer IDs refresh the meters too.
    refreshMeters();
}

bool TC_M5000::isPinned (int control) const
{
    const auto& knob = *knobs[(size_t) control];
    const auto* parameter = knob.getParameter();
    // This compares ranges, not positions, so it holds for such a knob wherever it stands. Without
    // a parameter the answer is false.
    return parameter != nullptr && knob.getMaximum() < parameter->getNormalisableRange().end;
}

void TC_M5000::sliderValueChanged (juce::Slider* slider)
{
    if (loadingProgram)
        return;

    for (auto& knob : knobs)
        if (knob.get() == slider)
            knob->changed = true;
}

void TC_M5000::actionListenerCallback (const juce::String& message)
{
    if (message == "server connected")
        syncFromParameters();
}

//==============================================================================
void TC_M5000::buttonClicked (juce::Button* button)
{
    if (button != &programButton)
        return;

    // The menu answers later, when the panel may already be gone; the SafePointer is then null and
    // the result is dropped.
    buildProgramMenu().showMenuAsync (juce::PopupMenu::Options(),
                                      [safe = juce::Component::SafePointer<TC_M5000> (this)] (int itemId)
                                      {
                                          if (auto* panel = safe.getComponent())
                                              panel->handleProgramMenuResult (itemId);
                                      });
}

juce::PopupMenu TC_M5000::buildProgramMenu() const
{
    juce::PopupMenu menu;

    for (const auto& bank : m5000::programMenu())
    {
        juce::PopupMenu submenu;

        for (const auto& item : bank.items)
            submenu.addItem (item.id, item.text);

        menu.addSubMenu (bank.name, submenu);
    }

    return menu;
}

void TC_M5000::handleProgramMenuResult (int itemId)
{
    // JUCE reports 0 when a menu is dismissed. An ID that is no menu item sends nothing and just
    // redraws the current program.
    if (! m5000::isMenuItem (itemId))
    {
        showProgram();
        return;
    }

    selection = m5000::decodeFactoryPreset (itemId);
    // The parameters must be written before the re-send, which reads the values and Factory Preset
    // back from them. If the ID has no stored preset, nothing is written: the re-send takes up the
    // former preset again, and no program message follows.
    loadProgramValues (itemId);
    syncFromParameters();

    if (const auto entry = findM5000Preset (itemId))
    {
        const auto message = m5000::programMessage (entry.preset->number);
        getSession().sendMidi (getEquip()->equipId, message.data(), (unsigned int) message.size());
    }
}

void TC_M5000::loadProgramValues (int itemId)
{
    const auto entry = findM5000Preset (itemId);

    if (! entry)
        return;

    // The knobs follow through their bindings; their echo is not a change to send.
    const juce::ScopedValueSetter<bool> loading (loadingProgram, true);
    auto& state = getParameterState();
    const auto values = m5000PresetControlValues (*entry.preset);

    for (int control = 0; control < m5000::numSentControls; ++control)
        setDeviceParamValue (state, m5000::displayName (control), values[(size_t) control]);

    // The menu ID itself is stored, the same number decodeFactoryPreset takes in
    // syncFromParameters.
    setDeviceParamValue (state, m5000::displayName (m5000::factoryPreset), itemId);
}
