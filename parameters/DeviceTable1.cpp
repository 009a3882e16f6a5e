// Device parameter rows, AD_HAM2_1 to CHAND_LTD2_2 (processor indices 0 to 122).
// Row order is the processor's parameter order and, within an instance, the control
// number sent to the studio server: never reorder, insert or rename rows.

#include "parameters/DeviceTables.h"

#include <iterator>

namespace tessivox::parameters
{
namespace
{
using K = ControlKind;

// A row holds instance id and name prefix (equal throughout this table), control name, kind,
// minimum, maximum, default and step. Position gives both numbers: "Mix 1" of ALT_1567A_1 follows
// 18 rows, so its processor index is 18 while its control number is 0. Integer limits are
// inclusive, so 0 to 11 means twelve positions. The blanks at the end of "Wet Mix" and "Dry Mix"
// in BRIC_M7_1 belong to the name and pass into the parameter ID, so they must not be trimmed.
// Equal models, such as the two CHAND_LTD2 units, repeat their rows under separate instance ids to
// get independent parameters.
constexpr DeviceParamRow rows[] = {
    // AD_HAM2_1: model AD_HAM2, 18 controls
    { "AD_HAM2_1", "AD_HAM2_1", "In/Out L", K::Int, 0.0f, 1.0f, 0.0f, 1.0f },
    { "AD_HAM2_1", "AD_HAM2_1", "High Cut L", K::Int, 0.0f, 1.0f, 1.0f, 1.0f },
    { "AD_HAM2_1", "AD_HAM2_1", "Low Cut L", K::Int, 0.0f, 1.0f, 1.0f, 1.0f },
    { "AD_HAM2_1", "AD_HAM2_1", "Low Gain L", K::Float, 0.0f, 1.0f, 0.5f, 0.01f },
    { "AD_HAM2_1", "AD_HAM2_1", "Low Freq L", K::Int, 0.0f, 11.0f, 0.0f, 1.0f },
    { "AD_HAM2_1", "AD_HAM2_1", "Mid Gain L", K::Float, 0.0f, 1.0f, 0.5f, 0.01f },
    { "AD_HAM2_1", "AD_HAM2_1", "Mid Freq L", K::Int, 0.0f, 11.0f, 0.0f, 1.0f },
    { "AD_HAM2_1", "AD_HAM2_1", "High Gain L", K::Float, 0.0f, 1.0f, 0.5f, 0.01f },
    { "AD_HAM2_1", "AD_HAM2_1", "High Freq L", K::Int, 0.0f, 11.0f, 0.0f, 1.0f },
    { "AD_HAM2_1", "AD_HAM2_1", "In/Out R", K::Int, 0.0f, 1.0f, 0.0f, 1.0f },
    { "AD_HAM2_1", "AD_HAM2_1", "High Cut R", K::Int, 0.0f, 1.0f, 0.0f, 1.0f },
    { "AD_HAM2_1", "AD_HAM2_1", "Low Cut R", K::Int, 0.0f, 1.0f, 0.0f, 1.0f },
    { "AD_HAM2_1", "AD_HAM2_1", "Low Gain R", K::Float, 0.0f, 1.0f, 0.5f, 0.01f },
    { "AD_HAM2_1", "AD_HAM2_1", "Low Freq R", K::Int, 0.0f, 11.0f, 0.0f, 1.0f },
    { "AD_HAM2_1", "AD_HAM2_1", "Mid Gain R", K::Float, 0.0f, 1.0f, 0.5f, 0.01f },
    { "AD_HAM2_1", "AD_HAM2_1", "Mid Freq R", K::Int, 0.0f, 11.0f, 0.0f, 1.0f },
    { "AD_HAM2_1", "AD_HAM2_1", "High Gain R", K::Float, 0.0f, 1.0f, 0.5f, 0.01f },
    { "AD_HAM2_1", "AD_HAM2_1", "High Freq R", K::Int, 0.0f, 11.0f, 0.0f, 1.0f },
    // ALT_1567A_1: model ALT_1567A, 5 controls
    { "ALT_1567A_1", "ALT_1567A_1", "Mix 1", K::Float, 0.0f, 1.0f, 0.2f, 0.01f },
    { "ALT_1567A_1", "ALT_1567A_1", "Mix 2", K::Float, 0.0f, 1.0f, 0.2f, 0.01f },
    { "ALT_1567A_1", "ALT_1567A_1", "Bass", K::Float, 0.0f, 1.0f, 0.5f, 0.01f },
    { "ALT_1567A_1", "ALT_1567A_1", "Treble", K::Float, 0.0f, 1.0f, 0.5f, 0.01f },
    { "ALT_1567A_1", "ALT_1567A_1", "Master", K::Float, 0.0f, 1.0f, 0.2f, 0.01f },
    // ALT_RS124_1: model ALT_RS124, 3 controls
    { "ALT_RS124_1", "ALT_RS124_1", "Volume", K::Float, 0.0f, 1.0f, 0.5f, 0.01f },
    { "ALT_RS124_1", "ALT_RS124_1", "Attack/Release", K::Float, 0.0f, 9.0f, 0.0f, 0.01f },
    { "ALT_RS124_1", "ALT_RS124_1", "Output", K::Int, 0.0f, 5.0f, 2.0f, 1.0f },
    // ALT_RS124_2: model ALT_RS124, 3 controls
    { "ALT_RS124_2", "ALT_RS124_2", "Volume", K::Float, 0.0f, 1.0f, 0.5f, 0.01f },
    { "ALT_RS124_2", "ALT_RS124_2", "Attack/Release", K::Float, 0.0f, 9.0f, 0.0f, 0.01f },
    { "ALT_RS124_2", "ALT_RS124_2", "Output", K::Int, 0.0f, 5.0f, 2.0f, 1.0f },
    // API_5500_1: model API_5500, 22 controls
    { "API_5500_1", "API_5500_1", "Lo Freq Left", K::Int, 0.0f, 6.0f, 0.0f, 1.0f },
    { "API_5500_1", "API_5500_1", "Lo Gain Left", K::Int, 0.0f, 10.0f, 5.0f, 1.0f },
    { "API_5500_1", "API_5500_1", "Lo Shelf Left", K::Int, 0.0f, 1.0f, 0.0f, 1.0f },
    { "API_5500_1", "API_5500_1", "Lo Mid Freq Left", K::Int, 0.0f, 6.0f, 0.0f, 1.0f },
    { "API_5500_1", "API_5500_1", "Lo Mid Gain Left", K::Int, 0.0f, 10.0f, 5.0f, 1.0f },
    { "API_5500_1", "API_5500_1", "Hi Mid Freq Left", K::Int, 0.0f, 6.0f, 0.0f, 1.0f },
    { "API_5500_1", "API_5500_1", "Hi Mid Gain Left", K::Int, 0.0f, 10.0f, 5.0f, 1.0f },
    { "API_5500_1", "API_5500_1", "Hi Shelf Left", K::Int, 0.0f, 1.0f, 0.0f, 1.0f },
    { "API_5500_1", "API_5500_1", "Hi Freq Left", K::Int, 0.0f, 6.0f, 0.0f, 1.0f },
    { "API_5500_1", "API_5500_1", "Hi Gain Left", K::Int, 0.0f, 10.0f, 5.0f, 1.0f },
    { "API_5500_1", "API_5500_1", "Range Left", K::Int, 0.0f, 2.0f, 2.0f, 1.0f },
    { "API_5500_1", "API_5500_1", "Range Right", K::Int, 0.0f, 2.0f, 2.0f, 1.0f },
    { "API_5500_1", "API_5500_1", "Lo Freq Right", K::Int, 0.0f, 6.0f, 0.0f, 1.0f },
    { "API_5500_1", "API_5500_1", "Lo Gain Right", K::Int, 0.0f, 10.0f, 5.0f, 1.0f },
    { "API_5500_1", "API_5500_1", "Lo Shelf Right", K::Int, 0.0f, 1.0f, 0.0f, 1.0f },
    { "API_5500_1", "API_5500_1", "Lo Mid Freq Right", K::Int, 0.0f, 6.0f, 0.0f, 1.0f },
    { "API_5500_1", "API_5500_1", "Lo Mid Gain Right", K::Int, 0.0f, 10.0f, 5.0f, 1.0f },
    { "API_5500_1", "API_5500_1", "Hi Mid Freq Right", K::Int, 0.0f, 6.0f, 0.0f, 1.0f },
    { "API_5500_1", "API_5500_1", "Hi Mid Gain Right", K::Int, 0.0f, 10.0f, 5.0f, 1.0f },
    { "API_5500_1", "API_5500_1", "Hi Shelf Right", K::Int, 0.0f, 1.0f, 0.0f, 1.0f },
    { "API_5500_1", "API_5500_1", "Hi Freq Right", K::Int, 0.0f, 6.0f, 0.0f, 1.0f },
    { "API_5500_1", "API_5500_1", "Hi Gain Right", K::Int, 0.0f, 10.0f, 5.0f, 1.0f },
    // AV_VT737SP_1: model AV_VT737SP, 26 controls
    { "AV_VT737SP_1", "AV_VT737SP_1", "Preamp Gain", K::Float, 0.0f, 1.0f, 0.5f, 0.01f },
    { "AV_VT737SP_1", "AV_VT737SP_1", "High Pass Freq", K::Float, 0.0f, 1.0f, 0.4f, 0.01f },
    { "AV_VT737SP_1", "AV_VT737SP_1", "High Gain", K::Int, 0.0f, 1.0f, 0.0f, 1.0f },
    { "AV_VT737SP_1", "AV_VT737SP_1", "HPF On/Off", K::Int, 0.0f, 1.0f, 0.0f, 1.0f },
    { "AV_VT737SP_1", "AV_VT737SP_1", "EQ->Comp", K::Int, 0.0f, 1.0f, 0.0f, 1.0f },
    { "AV_VT737SP_1", "AV_VT737SP_1", "Threshold", K::Float, 0.0f, 1.0f, 0.5f, 0.01f },
    { "AV_VT737SP_1", "AV_VT737SP_1", "Attack", K::Float, 0.0f, 1.0f, 0.5f, 0.01f },
    { "AV_VT737SP_1", "AV_VT737SP_1", "Meter Mode", K::Int, 0.0f, 1.0f, 1.0f, 1.0f },
    { "AV_VT737SP_1", "AV_VT737SP_1", "Ratio", K::Float, 0.0f, 1.0f, 0.2f, 0.01f },
    { "AV_VT737SP_1", "AV_VT737SP_1", "Compressor", K::Int, 0.0f, 1.0f, 0.0f, 1.0f },
    { "AV_VT737SP_1", "AV_VT737SP_1", "Release", K::Float, 0.0f, 1.0f, 0.5f, 0.01f },
    { "AV_VT737SP_1", "AV_VT737SP_1", "Bass", K::Float, 0.0f, 1.0f, 0.5f, 0.01f },
    { "AV_VT737SP_1", "AV_VT737SP_1", "Bass Freq", K::Int, 0.0f, 3.0f, 1.0f, 1.0f },
    { "AV_VT737SP_1", "AV_VT737SP_1", "Low Mid Hi Q", K::Int, 0.0f, 1.0f, 0.0f, 1.0f },
    { "AV_VT737SP_1", "AV_VT737SP_1", "Low Mid", K::Float, 0.0f, 1.0f, 0.5f, 0.01f },
    { "AV_VT737SP_1", "AV_VT737SP_1", "Low Mid Freq", K::Float, 0.0f, 1.0f, 0.5f, 0.01f },
    { "AV_VT737SP_1", "AV_VT737SP_1", "Low Mid X10", K::Int, 0.0f, 1.0f, 0.0f, 1.0f },
    { "AV_VT737SP_1", "AV_VT737SP_1", "Hi Mid Hi Q", K::Int, 0.0f, 1.0f, 0.0f, 1.0f },
    { "AV_VT737SP_1", "AV_VT737SP_1", "Hi Mid", K::Float, 0.0f, 1.0f, 0.5f, 0.01f },
    { "AV_VT737SP_1", "AV_VT737SP_1", "Hi Mid Freq", K::Float, 0.0f, 1.0f, 0.5f, 0.01f },
    { "AV_VT737SP_1", "AV_VT737SP_1", "Hi Mid X10", K::Int, 0.0f, 1.0f, 0.0f, 1.0f },
    { "AV_VT737SP_1", "AV_VT737SP_1", "Treble", K::Float, 0.0f, 1.0f, 0.5f, 0.01f },
    { "AV_VT737SP_1", "AV_VT737SP_1", "Treble Freq", K::Int, 0.0f, 3.0f, 1.0f, 1.0f },
    { "AV_VT737SP_1", "AV_VT737SP_1", "SC Mids", K::Int, 0.0f, 1.0f, 0.0f, 1.0f },
    { "AV_VT737SP_1", "AV_VT737SP_1", "Output", K::Float, 0.0f, 1.0f, 0.5f, 0.01f },
    { "AV_VT737SP_1", "AV_VT737SP_1", "EQ On/Off", K::Int, 0.0f, 1.0f, 0.0f, 1.0f },
    // BB_HG2_1: model BB_HG2, 11 controls
    { "BB_HG2_1", "BB_HG2_1", "Saturation In/Out", K::Int, 0.0f, 1.0f, 0.0f, 1.0f },
    { "BB_HG2_1", "BB_HG2_1", "Saturation Freq", K::Int, 0.0f, 2.0f, 1.0f, 1.0f },
    { "BB_HG2_1", "BB_HG2_1", "Saturation", K::Float, 0.0f, 1.0f, 0.0f, 0.01f },
    { "BB_HG2_1", "BB_HG2_1", "Alt Tube", K::Int, 0.0f, 1.0f, 0.0f, 1.0f },
    { "BB_HG2_1", "BB_HG2_1", "Pentode", K::Float, 0.0f, 1.0f, 0.5f, 0.01f },
    { "BB_HG2_1", "BB_HG2_1", "Meter Select", K::Int, 0.0f, 2.0f, 0.0f, 1.0f },
    { "BB_HG2_1", "BB_HG2_1", "Triode", K::Float, 0.0f, 1.0f, 0.4f, 0.01f },
    { "BB_HG2_1", "BB_HG2_1", "Air", K::Int, 0.0f, 1.0f, 0.0f, 1.0f },
    { "BB_HG2_1", "BB_HG2_1", "Trim", K::Float, 0.0f, 1.0f, 0.5f, 0.01f },
    { "BB_HG2_1", "BB_HG2_1", "Output", K::Float, 0.0f, 1.0f, 0.7f, 0.01f },
    { "BB_HG2_1", "BB_HG2_1", "Bypass", K::Int, 0.0f, 1.0f, 0.0f, 1.0f },
    // BRIC_M7_1: model BRIC_M7, 23 controls
    { "BRIC_M7_1", "BRIC_M7_1", "Input Gain", K::Int, 0.0f, 10.0f, 2.0f, 1.0f },
    { "BRIC_M7_1", "BRIC_M7_1", "Modulation", K::Int, 0.0f, 11.0f, 0.0f, 1.0f },
    { "BRIC_M7_1", "BRIC_M7_1", "Diffusion", K::Int, 0.0f, 10.0f, 3.0f, 1.0f },
    { "BRIC_M7_1", "BRIC_M7_1", "Density", K::Int, 0.0f, 10.0f, 3.0f, 1.0f },
    { "BRIC_M7_1", "BRIC_M7_1", "VLF", K::Int, 0.0f, 20.0f, 10.0f, 1.0f },
    { "BRIC_M7_1", "BRIC_M7_1", "Size", K::Int, 0.0f, 30.0f, 15.0f, 1.0f },
    { "BRIC_M7_1", "BRIC_M7_1", "Rolloff", K::Int, 0.0f, 70.0f, 29.0f, 1.0f },
    { "BRIC_M7_1", "BRIC_M7_1", "Early Rolloff", K::Int, 0.0f, 70.0f, 40.0f, 1.0f },
    { "BRIC_M7_1", "BRIC_M7_1", "Early Select", K::Int, 0.0f, 31.0f, 12.0f, 1.0f },
    { "BRIC_M7_1", "BRIC_M7_1", "Erly Rvb Mix", K::Int, 0.0f, 40.0f, 30.0f, 1.0f },
    { "BRIC_M7_1", "BRIC_M7_1", "Delay Level", K::Int, 0.0f, 15.0f, 0.0f, 1.0f },
    { "BRIC_M7_1", "BRIC_M7_1", "Delay Mod", K::Int, 0.0f, 11.0f, 0.0f, 1.0f },
    { "BRIC_M7_1", "BRIC_M7_1", "HF RT Mult", K::Int, 0.0f, 16.0f, 13.0f, 1.0f },
    { "BRIC_M7_1", "BRIC_M7_1", "HF RT Xover", K::Int, 0.0f, 36.0f, 20.0f, 1.0f },
    { "BRIC_M7_1", "BRIC_M7_1", "LF RT Mult", K::Int, 0.0f, 56.0f, 14.0f, 1.0f },
    { "BRIC_M7_1", "BRIC_M7_1", "LF RT Xover", K::Int, 0.0f, 26.0f, 13.0f, 1.0f },
    { "BRIC_M7_1", "BRIC_M7_1", "Wet Mix    ", K::Int, 0.0f, 67.0f, 67.0f, 1.0f },
    { "BRIC_M7_1", "BRIC_M7_1", "Dry Mix    ", K::Int, 0.0f, 67.0f, 0.0f, 1.0f },
    { "BRIC_M7_1", "BRIC_M7_1", "Reverb Time", K::Int, 0.0f, 136.0f, 12.0f, 1.0f },
    { "BRIC_M7_1", "BRIC_M7_1", "Pre Delay", K::Int, 0.0f, 85.0f, 5.0f, 1.0f },
    { "BRIC_M7_1", "BRIC_M7_1", "Delay Time", K::Int, 0.0f, 112.0f, 0.0f, 1.0f },
    { "BRIC_M7_1", "BRIC_M7_1", "Audio Format", K::Int, 0.0f, 2.0f, 0.0f, 1.0f },
    { "BRIC_M7_1", "BRIC_M7_1", "Factory Preset", K::Int, 0.0f, 235.0f, 0.0f, 1.0f },
    // CHAND_LTD2_1: model CHAND_LTD2, 6 controls
    { "CHAND_LTD2_1", "CHAND_LTD2_1", "Link", K::Int, 0.0f, 1.0f, 0.0f, 1.0f },
    { "CHAND_LTD2_1", "CHAND_LTD2_1", "Compress", K::Int, 0.0f, 1.0f, 1.0f, 1.0f },
    { "CHAND_LTD2_1", "CHAND_LTD2_1", "Gain", K::Int, 0.0f, 20.0f, 5.0f, 1.0f },
    { "CHAND_LTD2_1", "CHAND_LTD2_1", "Threshold", K::Int, 0.0f, 15.0f, 10.0f, 1.0f },
    { "CHAND_LTD2_1", "CHAND_LTD2_1", "Attack", K::Int, 0.0f, 5.0f, 2.0f, 1.0f },
    { "CHAND_LTD2_1", "CHAND_LTD2_1", "Release", K::Int, 0.0f, 5.0f, 2.0f, 1.0f },
    // CHAND_LTD2_2: model CHAND_LTD2, 6 controls
    { "CHAND_LTD2_2", "CHAND_LTD2_2", "Link", K::Int, 0.0f, 1.0f, 0.0f, 1.0f },
    { "CHAND_LTD2_2", "CHAND_LTD2_2", "Compress", K::Int, 0.0f, 1.0f, 1.0f, 1.0f },
    { "CHAND_LTD2_2", "CHAND_LTD2_2", "Gain", K::Int, 0.0f, 20.0f, 5.0f, 1.0f },
    { "CHAND_LTD2_2", "CHAND_LTD2_2", "Threshold", K::Int, 0.0f, 15.0f, 10.0f, 1.0f },
    { "CHAND_LTD2_2", "CHAND_LTD2_2", "Attack", K::Int, 0.0f, 5.0f, 2.0f, 1.0f },
    { "CHAND_LTD2_2", "CHAND_LTD2_2", "Release", K::Int, 0.0f, 5.0f, 2.0f, 1.0f },
};
} // namespace

// Gives other code its access to the rows, which are private to this source file. The array has
// static storage, so the returned table stays usable for the whole run of the program. std::size
// takes the count from the array itself, 123 rows here, so no separate number has to be kept in
// step.
DeviceTable deviceTable1() noexcept
{
    return { rows, std::size (rows) };
}
} // namespace tessivox::parameters
