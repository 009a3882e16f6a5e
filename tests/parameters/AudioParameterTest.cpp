/*
 * Pins down the parameter list that hosts see: how many there are, their names, ids, kinds,
 * ranges, defaults and order. Each test builds its own processor and reads the list in two ways,
 * as the processor's flat list and through an index by device instance. The counts and the
 * fingerprint guard the list as a whole, while the spot rows and the pairs of instances show which
 * rule or row is broken. The remaining tests cover snapping to the grid, lookups that must not
 * alter the index, and the question of which devices count as known.
 */
#include "ParameterTestSupport.h"

#include <set>

namespace tessivox::test
{
namespace
{
// Gives what follows the first ": ", so "CS_HEDD: Triode" becomes "Triode"; a name without that
// separator gives an empty string. The length of 1000 keeps long names from being cut.
juce::String controlNameOf (const juce::RangedAudioParameter& p)
{
    return p.getName (1000).fromFirstOccurrenceOf (": ", false, false);
}

TEST (AudioParameter, CreatesTheWholeListWithItsNamingRules)
{
    ParameterHostProcessor processor;
    const auto& all = processor.getParameters();
    // The total is the sum of the three kinds counted below: 1010 + 704 + 7 = 1721. A device that
    // is added or removed changes the total and at least one of those counts.
    ASSERT_EQ (all.size(), 1721);

    int ints = 0, floats = 0, stepped = 0;
    // Sets drop duplicates, so their sizes equal the total only if no name and no id occurs twice.
    std::set<juce::String> names, ids;

    for (auto* base : all)
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (base);
        ASSERT_NE (p, nullptr);
        const auto name = p->getName (1000);
        SCOPED_TRACE (name.toStdString());

        switch (kindOf (*p))
        {
            case Kind::Int:   ++ints;    break;
            case Kind::Float: ++floats;  break;
            case Kind::Step:  ++stepped; break;
        }

        names.insert (name);
        ids.insert (p->getParameterID());
        // Each space becomes one underscore and nothing else changes, so an id can be worked out
        // from the display name alone. Renaming a control therefore changes its id as well.
        EXPECT_EQ (p->getParameterID(), name.replaceCharacter (' ', '_'));
        EXPECT_EQ (p->getVersionHint(), 0x8010C);

        const auto& range = p->getNormalisableRange();
        // JUCE keeps the default as a fraction from 0 to 1. It has to be turned back into the
        // control's own units before it can be compared with the range.
        const auto def = p->convertFrom0to1 (p->getDefaultValue());
        EXPECT_GE (def, range.start);
        EXPECT_LE (def, range.end);

        EXPECT_TRUE (p->getLabel().isEmpty());
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_FALSE (p->isOrientationInverted());
    }

    EXPECT_EQ (ints, 1010);
    EXPECT_EQ (floats, 704);
    EXPECT_EQ (stepped, 7);
    EXPECT_EQ (names.size(), 1721u);
    EXPECT_EQ (ids.size(), 1721u);

    // The first and last entries anchor the order, which the counts alone would not notice.
    EXPECT_EQ (all.getFirst()->getName (1000), "AD_HAM2_1: In/Out L");
    EXPECT_EQ (dynamic_cast<juce::RangedAudioParameter*> (all.getFirst())->getParameterID(), "AD_HAM2_1:_In/Out_L");
    EXPECT_EQ (all.getLast()->getName (1000), "BIN_603M_1: EQ");

    // Every parameter is filed exactly once, under the instance it belongs to.
    size_t filed = 0;
    // Adds up the index. Together with the total of the flat list this shows that filing by
    // instance loses nothing.
    for (const auto& [instanceId, list] : processor.params.getDeviceParams())
        filed += list.size();
    EXPECT_EQ (filed, 1721u);
    EXPECT_EQ (processor.params.getDeviceParams().size(), 105u);
}

// Every row of the whole list, folded into one 64-bit FNV-1a value: any edit of a name, kind,
// range, step, default or of the order changes it. Values are compared in thousandths.
TEST (AudioParameter, WholeListMatchesItsFingerprint)
{
    ParameterHostProcessor processor;
    juce::String text;

    for (auto* base : processor.getParameters())
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (base);
        const auto& range = p->getNormalisableRange();
        // Whole thousandths keep the text independent of how floats are printed: 0.52 becomes
        // "520" and a step of 0.01 becomes "10".
        const auto milli = [] (float v) { return juce::String (juce::roundToInt (v * 1000.0f)); };

        // A row holds name, kind, minimum, maximum, default and step. For "CS_HEDD: Triode" the
        // numbers are 0, 1000, 100 and 10. The order of these fields and both separators are part
        // of the fingerprint, so changing them changes the hash without any change to a parameter.
        text << p->getName (1000) << "|" << kindName (kindOf (*p)) << "|" << milli (range.start) << "|"
             << milli (range.end) << "|" << milli (p->convertFrom0to1 (p->getDefaultValue())) << "|"
             << milli (range.interval) << "\n";
    }

    // FNV-1a starts from this fixed offset and, for each byte, applies the exclusive-or before the
    // multiplication. The product is meant to wrap at 64 bits.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    // Runs over the UTF-8 bytes up to the terminating zero. The cast to an unsigned byte keeps
    // values above 127 from being sign-extended into the upper bits.
    for (auto* c = text.toRawUTF8(); *c != 0; ++c)
        hash = (hash ^ (std::uint8_t) *c) * 0x100000001b3ull;

    // On a mismatch the new value is printed in hex, the form in which the constant is written
    // here.
    EXPECT_EQ (hash, 0xa54a93555add4312ull) << "fingerprint 0x" << std::hex << hash;
}

TEST (AudioParameter, SpotRowsHaveTheirKindRangeAndDefault)
{
    // "instanceId" is the key for the lookup and "prefix" is what the display name begins with.
    // They usually agree, but differ for CS_HEDD_1, NEVE_33609N_1 and SSL_BUSPLUS_1. "control" is
    // the position in the device's list, counted from 0.
    struct Spot { const char* instanceId; int control; const char* prefix; ExpectedRow row; };
    // The numbers in a row are minimum, maximum, default and step. Odd spellings such as
    // "Threshhold L" and "Enahance Left", and the spaces after "Wet Mix", are expected exactly as
    // they stand, because the ids are built from them. Left and right may differ as well: in
    // DA_FET3_1 the gains default to 0.5 and 0.52, and in MAS_MEA2_1 one gain is a float and the
    // other an integer.
    const Spot spots[] = {
        { "AD_HAM2_1",     1, "AD_HAM2_1",     { "High Cut L", Kind::Int, 0, 1, 1, 1 } },
        { "AD_HAM2_1",    11, "AD_HAM2_1",     { "Low Cut R", Kind::Int, 0, 1, 0, 1 } },
        { "ALT_1567A_1",   0, "ALT_1567A_1",   { "Mix 1", Kind::Float, 0, 1, 0.2, 0.01 } },
        { "ALT_RS124_1",   1, "ALT_RS124_1",   { "Attack/Release", Kind::Float, 0, 9, 0, 0.01 } },
        { "ALT_RS124_1",   2, "ALT_RS124_1",   { "Output", Kind::Int, 0, 5, 2, 1 } },
        { "AV_VT737SP_1",  4, "AV_VT737SP_1",  { "EQ->Comp", Kind::Int, 0, 1, 0, 1 } },
        { "BRIC_M7_1",     1, "BRIC_M7_1",     { "Modulation", Kind::Int, 0, 11, 0, 1 } },
        { "BRIC_M7_1",     9, "BRIC_M7_1",     { "Erly Rvb Mix", Kind::Int, 0, 40, 30, 1 } },
        { "BRIC_M7_1",    16, "BRIC_M7_1",     { "Wet Mix    ", Kind::Int, 0, 67, 67, 1 } },
        { "BRIC_M7_1",    17, "BRIC_M7_1",     { "Dry Mix    ", Kind::Int, 0, 67, 0, 1 } },
        { "BRIC_M7_1",    18, "BRIC_M7_1",     { "Reverb Time", Kind::Int, 0, 136, 12, 1 } },
        { "BRIC_M7_1",    22, "BRIC_M7_1",     { "Factory Preset", Kind::Int, 0, 235, 0, 1 } },
        { "CS_HEDD_1",     0, "CS_HEDD",       { "Triode", Kind::Float, 0, 1, 0.1, 0.01 } },
        { "DA_FET3_1",     5, "DA_FET3_1",     { "Gain Left", Kind::Float, 0, 1, 0.5, 0.01 } },
        { "DA_FET3_1",    14, "DA_FET3_1",     { "Gain Right", Kind::Float, 0, 1, 0.52, 0.01 } },
        { "DBX_165A_1",    3, "DBX_165A_1",    { "Auto Attack/Release", Kind::Int, 0, 1, 0, 1 } },
        { "ELY_ALPHA_1",  40, "ELY_ALPHA_1",   { "SC On Right", Kind::Int, 0, 1, 0, 1 } },
        { "FA_TMEQ_1",    15, "FA_TMEQ_1",     { "Lo Mid B/C Left", Kind::Int, 0, 1, 0, 1 } },
        { "GR_MAQ2NV_1",  21, "GR_MAQ2NV_1",   { "Low Mid Gain R", Kind::Int, 0, 23, 11, 1 } },
        { "GYRAF_G24_1",   0, "GYRAF_G24_1",   { "Threshold L", Kind::Float, 0, 1, 0.99, 0.01 } },
        { "GYRAF_G24_1",  15, "GYRAF_G24_1",   { "Bypass", Kind::Int, 0, 2, 0, 1 } },
        { "MA_MAPA_2",    36, "MA_MAPA_2",     { "Low Mid Freq R", Kind::Int, 0, 10, 5, 1 } },
        { "MA_VAMSTR_1",   8, "MA_VAMSTR_1",   { "link", Kind::Int, 0, 1, 0, 1 } },
        { "MA_VAMU_V9_1",  6, "MA_VAMU_V9_1",  { "SCHP L", Kind::Int, 0, 1, 1, 1 } },
        { "MA_VAMU_1",     8, "MA_VAMU_1",     { "Unused", Kind::Int, 0, 1, 0, 1 } },
        { "MA_VAMU_1",     9, "MA_VAMU_1",     { "Output Right", Kind::Float, 0, 1, 0.55, 0.01 } },
        { "MAS_MEA2_1",    5, "MAS_MEA2_1",    { "Low Mid Gain L", Kind::Float, 0, 20, 10, 0.01 } },
        { "MAS_MEA2_1",   19, "MAS_MEA2_1",    { "Low Mid Gain R", Kind::Int, 0, 20, 10, 1 } },
        { "NEVE_33609N_1", 0, "NEVE_33609N",   { "Limit Thresh L", Kind::Int, 0, 22, 15, 1 } },
        { "RND_MBP_1",    12, "RND_MBP_1",     { "Link", Kind::Int, 0, 1, 1, 1 } },
        { "RND_MBP_3",    12, "RND_MBP_3",     { "Link", Kind::Int, 0, 1, 0, 1 } },
        { "RND_MBT_2",     8, "RND_MBT_2",     { "Threshold", Kind::Float, 0, 1, 0.99, 0.01 } },
        { "SSL_BUSPLUS_1", 1, "SSL_BP",        { "Threshhold L", Kind::Float, 0, 1, 0.5, 0.01 } },
        { "SSL_BUSPLUS_1",18, "SSL_BP",        { "CH 1 In", Kind::Int, 0, 1, 1, 1 } },
        { "SSL_BUSPLUS_1",26, "SSL_BP",        { "CH2 In", Kind::Int, 0, 1, 1, 1 } },
        { "SSL_FUSION_1", 12, "SSL_FUSION_1",  { "X-Over", Kind::Float, 0, 1, 0.5, 0.01 } },
        { "TC_CV_1",      12, "TC_CV_1",       { "Bias Right", Kind::Float, 0, 1, 0.55, 0.01 } },
        { "TC_M5000_1",    3, "TC_M5000_1",    { "Decay", Kind::Int, 3, 600, 42, 1 } },
        { "TC_M5000_1",   11, "TC_M5000_1",    { "Hi Cut", Kind::Int, 14, 30, 14, 1 } },
        { "HA_ZULU_1",     2, "HA_ZULU_1",     { "Enahance Left", Kind::Int, 0, 10, 10, 1 } },
        { "RND_5254_1",   10, "RND_5254_1",    { "Link", Kind::Float, 0, 1, 1, 0.01 } },
        { "PDL1_1",       43, "PDL1_1",        { "Jul Tap", Kind::Int, 50, 220, 120, 1 } },
        { "TELE_M15_1",    2, "TELE_M15_1",    { "Stop", Kind::Int, 0, 1, 1, 1 } },
        { "WESA_NG_1",     9, "WESA_NG_1",     { "Release L", Kind::Int, 0, 7, 7, 1 } },
        { "BM_LIM2_1",     3, "BM_LIM2_1",     { "Output Gain", Kind::Step, -10, 12, 0, 0.1 } },
        { "BM_LIM2_1",     5, "BM_LIM2_1",     { "Attack", Kind::Step, 0.1, 250, 10, 0.1 } },
        { "BM_LIM2_1",     7, "BM_LIM2_1",     { "Release", Kind::Int, 1, 2000, 100, 1 } },
        { "BM_LIM2_1",    12, "BM_LIM2_1",     { "HPF Freq", Kind::Step, 0, 18, 4, 1 } },
        { "BM_LIM2_1",    14, "BM_LIM2_1",     { "GR Range Value", Kind::Step, 0.1, 10, 5, 0.1 } },
        { "BM_LIM2_1",    26, "BM_LIM2_1",     { "Color M/S Link", Kind::Int, 0, 1, 0, 1 } },
        { "BM_LIM2_1",    29, "BM_LIM2_1",     { "Clipper Mix", Kind::Int, 1, 100, 20, 1 } },
        { "BM_LIM2_1",    30, "BM_LIM2_1",     { "Clipper Trim", Kind::Step, -8, 8, 0, 0.1 } },
        { "BIN_603M_1",    1, "BIN_603M_1",    { "Playhead 2", Kind::Int, 0, 1, 1, 1 } },
    };

    ParameterHostProcessor processor;

    for (const auto& s : spots)
    {
        const auto& list = processor.params.getDeviceParams (s.instanceId);
        // Checked before the element is read: with a list that is too short or empty, the access
        // below would run past its end.
        ASSERT_LT ((size_t) s.control, list.size()) << s.instanceId;
        expectRow (list[(size_t) s.control], s.prefix, s.row);
    }
}

TEST (AudioParameter, ValuesSnapToTheirGrid)
{
    ParameterHostProcessor processor;
    const auto& p = processor.params;
    // Sends a value to the 0 to 1 scale and back, as happens when a host stores and restores it.
    // The result is the nearest legal value, with values outside the range pulled to its ends.
    auto denormalised = [] (const juce::RangedAudioParameter* param, float value)
    {
        return param->convertFrom0to1 (param->convertTo0to1 (value));
    };

    const auto* mix = p.getDeviceParams ("ALT_1567A_1")[0];
    // On a grid of 0.01, the value 0.234 lies closest to 0.23.
    EXPECT_NEAR (denormalised (mix, 0.234f), 0.23f, 1e-6f);

    // 0 to 9 on a grid of 0.01: 901 legal values.
    const auto& attackRelease = p.getDeviceParams ("ALT_RS124_1")[1]->getNormalisableRange();
    // Nine divided by 0.01 is 900 steps, and the starting value makes it 901. The quotient is
    // rounded because 0.01 has no exact float form.
    EXPECT_EQ (juce::roundToInt ((attackRelease.end - attackRelease.start) / attackRelease.interval) + 1, 901);

    // The same gain on the two sides of one device: the left, a float, keeps 12.5 and 12.51 apart,
    // while the right, an integer, turns 12.4 into 12.
    const auto* floatGain = p.getDeviceParams ("MAS_MEA2_1")[5];
    const auto* intGain = p.getDeviceParams ("MAS_MEA2_1")[19];
    EXPECT_NEAR (denormalised (floatGain, 12.5f), 12.5f, 1e-4f);
    EXPECT_NEAR (denormalised (floatGain, 12.51f), 12.51f, 1e-4f);
    EXPECT_EQ (denormalised (intGain, 12.4f), 12.0f);

    // Stepped floats count their grid from the minimum.
    const auto* attack = p.getDeviceParams ("BM_LIM2_1")[5];
    // From the minimum of 0.1, the value 0.26 is 1.6 steps of 0.1 away. That rounds to 2 steps and
    // gives 0.3. The next two lines go past the ends and must land on 0.1 and 250.
    EXPECT_NEAR (denormalised (attack, 0.26f), 0.3f, 1e-4f);
    EXPECT_NEAR (denormalised (attack, 0.0f), 0.1f, 1e-6f);
    EXPECT_NEAR (denormalised (attack, 300.0f), 250.0f, 1e-3f);
    const auto* hpf = p.getDeviceParams ("BM_LIM2_1")[12];
    EXPECT_NEAR (denormalised (hpf, 4.4f), 4.0f, 1e-6f);
    // The grid has whole steps, yet the parameter must stay a float type; its kind cannot be told
    // from its step.
    EXPECT_NE (dynamic_cast<const juce::AudioParameterFloat*> (hpf), nullptr);
}

TEST (AudioParameter, LookupsAnswerWithoutGrowingTheIndex)
{
    ParameterHostProcessor processor;
    const auto& p = processor.params;

    EXPECT_EQ (p.getDeviceParams ("AD_HAM2_1").size(), 18u);

    const auto& chand = p.getDeviceParams ("CHAND_LTD2_2");
    // The size is asserted so that an empty list cannot let the loop below pass without checking
    // anything.
    ASSERT_EQ (chand.size(), 6u);
    for (auto* param : chand)
        EXPECT_TRUE (param->getName (1000).startsWith ("CHAND_LTD2_2: "));

    // The lookup uses the full instance id, while the name and the parameter id carry the shorter
    // prefix.
    EXPECT_EQ (p.getDeviceParams ("CS_HEDD_1")[0]->getName (1000), "CS_HEDD: Triode");
    EXPECT_EQ (p.getDeviceParams ("CS_HEDD_1")[0]->getParameterID(), "CS_HEDD:_Triode");
    EXPECT_EQ (p.getDeviceParams ("NEVE_33609N_1")[0]->getName (1000), "NEVE_33609N: Limit Thresh L");
    EXPECT_EQ (p.getDeviceParams ("SSL_BUSPLUS_1")[0]->getName (1000), "SSL_BP: Low THD L");
    EXPECT_EQ (p.getDeviceParams ("SSL_BUSPLUS_1")[54]->getName (1000), "SSL_BP: Dist Mode R");
    EXPECT_EQ (p.getDeviceParams ("RND_542_2").size(), 14u);

    // Looks through the whole list for the long form, which must not have slipped into any id.
    for (auto* param : processor.getParameters())
        EXPECT_FALSE (dynamic_cast<juce::RangedAudioParameter*> (param)->getParameterID().startsWith ("CS_HEDD_1"));

    // Unknown ids, prefixes used as ids, and ids that differ only in case find nothing.
    for (const char* unknown : { "AA_GAL_1", "LG_AR1_1", "RND_542_1", "AD_HAM2_2", "CS_HEDD", "SSL_BP",
                                 "ad_ham2_1", "AD_HAM2", "" })
    {
        SCOPED_TRACE (unknown);
        EXPECT_TRUE (p.getDeviceParams (unknown).empty());
    }
    // The same count as before: asking for nine unknown ids must not have added empty entries, as
    // a plain operator[] on a map would.
    EXPECT_EQ (p.getDeviceParams().size(), 105u);

    // A list handed out stays put: two lookups give the very same list.
    EXPECT_EQ (&p.getDeviceParams ("RND_MBP_3"), &p.getDeviceParams ("RND_MBP_3"));
    EXPECT_EQ (&p.getDeviceParams ("RND_MBP_3"), &p.getDeviceParams().at ("RND_MBP_3"));
}

TEST (AudioParameter, ParametersAreFoundByIdBuiltFromTheirDisplayName)
{
    ParameterHostProcessor processor;
    const auto& bricM7 = processor.params.getDeviceParams ("BRIC_M7_1");

    // The four spaces at the end become four underscores. The id without them must find nothing,
    // as checked below, so neither the name nor the id may be trimmed.
    const auto wetId = AudioParameter::parameterIdFor ("BRIC_M7_1: Wet Mix    ");
    EXPECT_EQ (wetId, "BRIC_M7_1:_Wet_Mix____");
    EXPECT_EQ (processor.state.getParameter (wetId), bricM7[16]);
    EXPECT_EQ (processor.state.getParameter (AudioParameter::parameterIdFor ("BRIC_M7_1: Dry Mix    ")), bricM7[17]);
    EXPECT_EQ (processor.state.getParameter ("BRIC_M7_1:_Wet_Mix"), nullptr);

    // Only spaces are replaced. Characters such as ">", "/" and "-" stay in the id as they are.
    EXPECT_NE (processor.state.getParameter ("AV_VT737SP_1:_EQ->Comp"), nullptr);
    EXPECT_NE (processor.state.getParameter ("BM_LIM2_1:_Color_M/S_Link"), nullptr);
    EXPECT_NE (processor.state.getParameter ("TC_M5000_1:_I-XFeed"), nullptr);
}

TEST (AudioParameter, KnowsDevicesByInstanceOrParamlessModel)
{
    ParameterHostProcessor processor;
    const auto& p = processor.params;

    const std::set<juce::String> expectedModels { "AA_GAL", "AA_LOOP", "AA_ORION", "DOL_A361", "EU_LOOP",
                                                  "FR_LOOP", "LYNX_LOOP", "MY_ADDA", "PAC_MICRO", "WAVES_L2" };
    // Both sides are compared as sets, so the order in which the models are listed does not
    // matter, but a missing or additional one does.
    EXPECT_EQ (std::set<juce::String> (p.getParamlessModels().begin(), p.getParamlessModels().end()), expectedModels);

    // A device is known if its exact instance has parameters or if its model is on the list of
    // models without any. That is why WAVES_L2_3 is known whatever its number, while AD_HAM2_2 is
    // not, although AD_HAM2_1 exists.
    struct Case { const char* instanceId; const char* modelId; bool known; };
    const Case cases[] = {
        { "AA_GAL_1",      "AA_GAL",      true  },  // parameterless model
        { "WAVES_L2_3",    "WAVES_L2",    true  },
        { "UA_2_1176_1",   "UA_2_1176",   true  },  // instance with parameters
        { "CS_HEDD_1",     "CS_HEDD",     true  },
        { "RND_542_2",     "RND_542",     true  },
        { "LG_AR1_1",      "LG_AR1",      false },  // a panel, but neither parameters nor listed
        { "CH_KOMP_1",     "CH_KOMP",     false },
        { "AD_HAM2_2",     "AD_HAM2",     false },  // only the first instance exists
        { "RND_542_1",     "RND_542",     false },
        { "aa_gal_1",      "aa_gal",      false },  // exact match only
    };

    // The second round repeats the questions after each id has been looked up once. A lookup that
    // left an entry behind would turn an unknown device into a known one here.
    for (int round = 0; round < 2; ++round)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.instanceId);
            EXPECT_EQ (p.isKnownDevice (c.instanceId, c.modelId), c.known);
            p.getDeviceParams (c.instanceId);
        }
    }

    EXPECT_EQ (p.getDeviceParams().size(), 105u);
}

TEST (AudioParameter, LaterInstancesRepeatTheirModelsFirstTable)
{
    // "differingControl" is the position of the one control whose default differs between the two
    // instances, or -1 if there is none.
    struct Pair { const char* first; const char* second; int differingControl; };
    // Only RND_MBP_1 and RND_MBP_2 differ, at position 12. That is "Link", which defaults to 1 in
    // the first instance, whereas the second matches RND_MBP_3 with a default of 0.
    const Pair pairs[] = {
        { "ALT_RS124_1", "ALT_RS124_2", -1 }, { "CHAND_LTD2_1", "CHAND_LTD2_2", -1 },
        { "EL_DIST_1", "EL_DIST_2", -1 },     { "HD_BG2_1", "HD_BG2_2", -1 },
        { "MA_MAPA_1", "MA_MAPA_2", -1 },     { "MAAG_K_1", "MAAG_K_2", -1 },
        { "NEVE_1057_1", "NEVE_1057_2", -1 }, { "NEVE_1058_1", "NEVE_1058_2", -1 },
        { "NEVE_1064_1", "NEVE_1064_2", -1 }, { "NEVE_2057_1", "NEVE_2057_2", -1 },
        { "PU_EQP1A_1", "PU_EQP1A_2", -1 },   { "RND_MBP_2", "RND_MBP_3", -1 },
        { "RND_MBP_1", "RND_MBP_2", 12 },     { "UA_1176_1", "UA_1176_2", -1 },
        { "RND_NEWT_1", "RND_NEWT_2", -1 },   { "RND_SUM_1", "RND_SUM_2", -1 },
        { "RND_MBC_1", "RND_MBC_2", -1 },     { "SSL_FUSION_1", "SSL_FUSION_2", -1 },
        { "TEG_CREME_1", "TEG_CREME_2", -1 }, { "RND_MBT_1", "RND_MBT_2", -1 },
        { "UA_LA2A_1", "UA_LA2A_2", -1 },     { "AS_BCOMP_1", "AS_BCOMP_2", -1 },
        { "RND_OPFET_1", "RND_OPFET_2", -1 },
    };

    ParameterHostProcessor processor;

    for (const auto& pair : pairs)
    {
        SCOPED_TRACE (pair.second);
        const auto& a = processor.params.getDeviceParams (pair.first);
        const auto& b = processor.params.getDeviceParams (pair.second);
        // Equal sizes are required before the loop, which uses one index for both lists.
        ASSERT_EQ (a.size(), b.size());
        ASSERT_FALSE (a.empty());

        for (size_t i = 0; i < a.size(); ++i)
        {
            // Each instance needs parameter objects of its own. Shared ones would make two devices
            // move together.
            EXPECT_NE (a[i], b[i]);
            EXPECT_TRUE (b[i]->getName (1000).startsWith (juce::String (pair.second) + ": "));
            EXPECT_EQ (controlNameOf (*a[i]), controlNameOf (*b[i]));
            EXPECT_EQ (kindOf (*a[i]), kindOf (*b[i]));
            EXPECT_EQ (a[i]->getNormalisableRange().start, b[i]->getNormalisableRange().start);
            EXPECT_EQ (a[i]->getNormalisableRange().end, b[i]->getNormalisableRange().end);
            EXPECT_EQ (a[i]->getNormalisableRange().interval, b[i]->getNormalisableRange().interval);
            // Works in both directions: the defaults must differ at the named position and agree
            // at the others. With -1 no position matches, so they must agree throughout.
            EXPECT_EQ (a[i]->getDefaultValue() != b[i]->getDefaultValue(), (int) i == pair.differingControl) << i;
        }
    }
}
} // namespace
} // namespace tessivox::test
