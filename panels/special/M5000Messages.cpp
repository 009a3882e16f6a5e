/*
 * Packs control values and program numbers into byte messages, and maps factory programs to menu
 * ids and display texts. One integer ties the program side together: the bank sits above bit 7 and
 * the entry index below. programMenu builds it, isMenuItem checks it, decodeFactoryPreset splits
 * it and describe looks up the names. The functions keep no state of their own, so they need no
 * order of calls.
 */
#include "panels/special/M5000Messages.h"

#include "panels/special/tables/M5000Tables.h"

namespace m5000
{
namespace
{
const char* const controlNames[numControls]
{
    "Mix", "In Level", "Out Level", "Decay", "X Low", "X High", "Diffuse", "Shape", "X Size",
    "Pre Delay", "Rev Feed", "Hi Cut", "Att", "Lo XOver", "Hi XOver", "Init Level", "Rev Level",
    "R Width", "I-XFeed", "Rev Diff", "Buildup", "I Attack", "I Decay", "Factory Preset"
};

constexpr int firstExtraControl = revDiff;   // controls 19..22 belong to algorithm 1 only

// The first entry of the first bank stands for no program; every other entry is a program.
bool isPlaceholder (std::size_t bank, std::size_t index) noexcept
{
    // This entry's menu id would be 0, the result a JUCE popup menu gives when it is dismissed.
    return bank == 0 && index == 0;
}

const M5000PresetBank* bankAt (int algorithm) noexcept
{
    if (algorithm < 0 || static_cast<std::size_t> (algorithm) >= m5000FactoryPresets.size())
        return nullptr;

    return &m5000FactoryPresets[static_cast<std::size_t> (algorithm)];
}
} // namespace

juce::String displayName (int control)
{
    if (control < 0 || control >= numControls)
        return {};

    return juce::String ("TC_M5000_1: ") + controlNames[control];
}

ParameterMessage parameterMessage (std::uint16_t number, std::uint16_t packedValue) noexcept
{
    return { 0x33, 0x01, 0x01, 0x00,
             static_cast<std::uint8_t> (number >> 8), static_cast<std::uint8_t> (number & 0xFF),
             static_cast<std::uint8_t> (packedValue >> 8), static_cast<std::uint8_t> (packedValue & 0xFF) };
}

std::uint16_t packSevenBitHalves (int value) noexcept
{
    // 300 packs to 0x022C here (300 >> 7 is 2, the remainder 44), but to 0x012C in packPlain.
    // Going through unsigned gives negative input a defined bit pattern: -1 becomes 0x7F7F.
    const auto v = static_cast<unsigned> (value);
    return static_cast<std::uint16_t> ((((v >> 7) & 0x7Fu) << 8) | (v & 0x7Fu));
}

std::uint16_t packPlain (int value) noexcept
{
    return static_cast<std::uint16_t> (static_cast<unsigned> (value) & 0xFFFFu);
}

ProgramMessage programMessage (int programNumber) noexcept
{
    return { 0x33, 0x01, 0x01, 0x02, 0x20, static_cast<std::uint8_t> (static_cast<unsigned> (programNumber) & 0xFFu) };
}

Selection decodeFactoryPreset (int value) noexcept
{
    // 515 (0x0203) gives algorithm 2, program 3. The program mask is six bits wide, so a menu id
    // decodes to its own entry only while the index is below 64.
    const auto v = static_cast<unsigned> (value);
    return { static_cast<int> ((v >> 8) & 0x1Fu), static_cast<int> (v & 0x3Fu) };
}

std::vector<int> resendControls (int algorithm)
{
    std::vector<int> controls;
    // An exclusive end: 23 for algorithm 1 and 19 otherwise, so Factory Preset itself is never in
    // the list.
    const auto end = algorithm == 1 ? static_cast<int> (numSentControls) : firstExtraControl;

    for (int control = 0; control < end; ++control)
        controls.push_back (control);

    return controls;
}

ExtraKnobs extraKnobsFor (int algorithm) noexcept
{
    if (algorithm == 0)
        return ExtraKnobs::hide;

    // With leave, the knobs keep what an earlier selection set: 1 then 2 leaves them shown, 0 then
    // 2 hidden.
    return algorithm == 1 ? ExtraKnobs::show : ExtraKnobs::leave;
}

juce::String ProgramDisplay::buttonText() const
{
    return "Alg: " + bankName + " Prog: " + programName;
}

std::array<int, 3> ProgramDisplay::digitFrames() const
{
    // 207 gives frames 18, 16 and 23; thousands are dropped, so 1207 shows the same digits.
    const auto frameOf = [] (int digit) { return juce::jlimit (0, 90, digit + 16); };
    return { frameOf ((number / 100) % 10), frameOf ((number / 10) % 10), frameOf (number % 10) };
}

ProgramDisplay describe (Selection selection)
{
    ProgramDisplay display;

    if (const auto* bank = bankAt (selection.algorithm))
    {
        display.bankName = bank->name;

        // A program outside a known bank keeps the bank's name, with an empty program name and
        // number 1.
        if (selection.program >= 0 && static_cast<std::size_t> (selection.program) < bank->presets.size())
        {
            const auto& entry = bank->presets[static_cast<std::size_t> (selection.program)];
            display.programName = entry.name;
            display.number = entry.number;
        }
    }

    return display;
}

std::vector<MenuBank> programMenu()
{
    std::vector<MenuBank> menu;

    for (std::size_t b = 0; b < m5000FactoryPresets.size(); ++b)
    {
        const auto& bank = m5000FactoryPresets[b];
        MenuBank submenu { bank.name, {} };

        // Entry 5 of bank 2 gets id 517. The index must stay below 256, or it would spill into the
        // bank's bits.
        for (std::size_t i = 0; i < bank.presets.size(); ++i)
            if (! isPlaceholder (b, i))
                submenu.items.push_back ({ static_cast<int> ((b << 8) | i), bank.name + bank.presets[i].name });

        menu.push_back (std::move (submenu));
    }

    return menu;
}

bool isMenuItem (int itemId) noexcept
{
    if (itemId <= 0)
        return false;

    // The bank is not masked as in decodeFactoryPreset, so id 8449 is looked up as bank 33, where
    // decoding would wrap it to algorithm 1.
    const auto bank = itemId >> 8;
    const auto index = itemId & 0xFF;
    const auto* entries = bankAt (bank);
    return entries != nullptr && static_cast<std::size_t> (index) < entries->presets.size()
           && ! isPlaceholder (static_cast<std::size_t> (bank), static_cast<std::size_t> (index));
}
} // namespace m5000
