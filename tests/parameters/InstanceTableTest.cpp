// Every device instance: its name prefix, where its run of parameters starts in the processor's
// list, how many it has, and its first and last rows in full.

#include "ParameterTestSupport.h"

namespace tessivox::test
{
namespace
{
// One row of the expected table. The first test reads every field, while the second uses only the
// order of the rows and their ids. Parameters between the first and the last are not described
// here, so for them only position and name prefix are checked.
struct ExpectedInstance
{
    // Key passed to getDeviceParams to fetch this instance's parameters, and also the label shown
    // when a check inside the loop fails.
    const char* instanceId;
    // Text that the parameter names start with, before the ": ". It is kept apart from the id
    // because the two can differ: CS_HEDD_1 uses CS_HEDD, NEVE_33609N_1 uses NEVE_33609N and
    // SSL_BUSPLUS_1 uses SSL_BP.
    const char* prefix;
    // Zero-based position of the instance's first parameter in the processor's whole list. It must
    // equal the sum of the counts of all rows above it.
    int firstIndex;
    // Number of parameters in the run, so the last one sits at firstIndex + count - 1. For
    // AD_HAM2_1 that is 0 + 18 - 1 = 17, and the next row starts at 18.
    int count;
    // The row's name leaves out the prefix, which is handed to expectRow as a separate argument.
    ExpectedRow first;
    // Describes the parameter at firstIndex + count - 1. For an instance with a count of 2, such
    // as IC_EE_1, the first and last rows together cover the whole run.
    ExpectedRow last;
};

// Rows stand in the order of the processor's list, not in alphabetical order: PELTO_CON_1 comes
// before LTL_SB_1, and second units such as RND_SUM_2 can come long after the first. Both tests
// depend on this order. Changing a count moves the firstIndex of every later row, the total of
// 1721 in the first test and the index bounds in the second. Adding or removing a row also changes
// an instanceCount there.
const ExpectedInstance instances[] = {
    { "AD_HAM2_1", "AD_HAM2_1", 0, 18,
      { "In/Out L", Kind::Int, 0, 1, 0, 1 },
      { "High Freq R", Kind::Int, 0, 11, 0, 1 } },
    { "ALT_1567A_1", "ALT_1567A_1", 18, 5,
      { "Mix 1", Kind::Float, 0, 1, 0.2, 0.01 },
      { "Master", Kind::Float, 0, 1, 0.2, 0.01 } },
    { "ALT_RS124_1", "ALT_RS124_1", 23, 3,
      { "Volume", Kind::Float, 0, 1, 0.5, 0.01 },
      { "Output", Kind::Int, 0, 5, 2, 1 } },
    { "ALT_RS124_2", "ALT_RS124_2", 26, 3,
      { "Volume", Kind::Float, 0, 1, 0.5, 0.01 },
      { "Output", Kind::Int, 0, 5, 2, 1 } },
    { "API_5500_1", "API_5500_1", 29, 22,
      { "Lo Freq Left", Kind::Int, 0, 6, 0, 1 },
      { "Hi Gain Right", Kind::Int, 0, 10, 5, 1 } },
    { "AV_VT737SP_1", "AV_VT737SP_1", 51, 26,
      { "Preamp Gain", Kind::Float, 0, 1, 0.5, 0.01 },
      { "EQ On/Off", Kind::Int, 0, 1, 0, 1 } },
    { "BB_HG2_1", "BB_HG2_1", 77, 11,
      { "Saturation In/Out", Kind::Int, 0, 1, 0, 1 },
      { "Bypass", Kind::Int, 0, 1, 0, 1 } },
    { "BRIC_M7_1", "BRIC_M7_1", 88, 23,
      { "Input Gain", Kind::Int, 0, 10, 2, 1 },
      { "Factory Preset", Kind::Int, 0, 235, 0, 1 } },
    { "CHAND_LTD2_1", "CHAND_LTD2_1", 111, 6,
      { "Link", Kind::Int, 0, 1, 0, 1 },
      { "Release", Kind::Int, 0, 5, 2, 1 } },
    { "CHAND_LTD2_2", "CHAND_LTD2_2", 117, 6,
      { "Link", Kind::Int, 0, 1, 0, 1 },
      { "Release", Kind::Int, 0, 5, 2, 1 } },
    { "CS_HEDD_1", "CS_HEDD", 123, 3,
      { "Triode", Kind::Float, 0, 1, 0.1, 0.01 },
      { "Tape", Kind::Float, 0, 1, 0, 0.01 } },
    { "DA_COMP2_1", "DA_COMP2_1", 126, 12,
      { "Comp Left", Kind::Float, 0, 1, 0.3, 0.01 },
      { "Ratio Right", Kind::Int, 0, 1, 0, 1 } },
    { "DA_FET3_1", "DA_FET3_1", 138, 15,
      { "Threshold Left", Kind::Float, 0, 1, 0.52, 0.01 },
      { "Gain Right", Kind::Float, 0, 1, 0.52, 0.01 } },
    { "DANG_BAX_1", "DANG_BAX_1", 153, 9,
      { "Low Cut Freq", Kind::Int, 0, 7, 0, 1 },
      { "Engage", Kind::Int, 0, 1, 1, 1 } },
    { "DBX_165A_1", "DBX_165A_1", 162, 7,
      { "Threshold", Kind::Float, 0, 1, 0.6, 0.01 },
      { "Output Gain", Kind::Float, 0, 1, 0.5, 0.01 } },
    { "EAR_825Q_1", "EAR_825Q_1", 169, 22,
      { "Bypass L", Kind::Int, 0, 1, 1, 1 },
      { "High Gain R", Kind::Float, 0, 1, 0.5, 0.01 } },
    { "EL_DIST_1", "EL_DIST_1", 191, 9,
      { "Ratio", Kind::Int, 0, 8, 0, 1 },
      { "Output", Kind::Float, 0, 1, 0.6, 0.01 } },
    { "EL_DIST_2", "EL_DIST_2", 200, 9,
      { "Ratio", Kind::Int, 0, 8, 0, 1 },
      { "Output", Kind::Float, 0, 1, 0.6, 0.01 } },
    { "ELY_ALPHA_1", "ELY_ALPHA_1", 209, 45,
      { "Threshold Left", Kind::Float, 0, 1, 0.5, 0.01 },
      { "Soft Clip On Right", Kind::Int, 0, 1, 0, 1 } },
    { "ETEC_DK_1", "ETEC_DK_1", 254, 8,
      { "Attack Left", Kind::Int, 0, 5, 0, 1 },
      { "Power", Kind::Int, 0, 1, 0, 1 } },
    { "FA_TMEQ_1", "FA_TMEQ_1", 262, 49,
      { "Input Left", Kind::Int, 0, 16, 8, 1 },
      { "Hi Cut Freq Right", Kind::Int, 0, 10, 0, 1 } },
    { "FR_315_1", "FR_315_1", 311, 41,
      { "HPF Left", Kind::Int, 0, 5, 0, 1 },
      { "Med Right", Kind::Int, 0, 10, 5, 1 } },
    { "GR_MAQ2NV_1", "GR_MAQ2NV_1", 352, 27,
      { "Bypass L", Kind::Int, 0, 1, 0, 1 },
      { "High Freq R", Kind::Int, 0, 6, 0, 1 } },
    { "GT_GLORY_1", "GT_GLORY_1", 379, 11,
      { "Input", Kind::Float, 0, 1, 0.5, 0.01 },
      { "Meter Select", Kind::Int, 0, 8, 4, 1 } },
    { "GYRAF_G24_1", "GYRAF_G24_1", 390, 16,
      { "Threshold L", Kind::Float, 0, 1, 0.99, 0.01 },
      { "Bypass", Kind::Int, 0, 2, 0, 1 } },
    { "HD_BG2_1", "HD_BG2_1", 406, 8,
      { "Input", Kind::Float, 0, 1, 0.5, 0.01 },
      { "Link", Kind::Int, 0, 1, 0, 1 } },
    { "HD_BG2_2", "HD_BG2_2", 414, 8,
      { "Input", Kind::Float, 0, 1, 0.5, 0.01 },
      { "Link", Kind::Int, 0, 1, 0, 1 } },
    { "IA_LH95_1", "IA_LH95_1", 422, 12,
      { "Low Gain Left", Kind::Int, 0, 10, 5, 1 },
      { "High Gain Right", Kind::Int, 0, 10, 5, 1 } },
    { "IC_EE_1", "IC_EE_1", 434, 2,
      { "Enable", Kind::Int, 0, 1, 0, 1 },
      { "Freq", Kind::Int, 0, 5, 1, 1 } },
    { "PELTO_CON_1", "PELTO_CON_1", 436, 13,
      { "Cut 1 Left", Kind::Int, 0, 1, 0, 1 },
      { "Trans Right", Kind::Int, 0, 1, 0, 1 } },
    { "PELTO_TRANS_1", "PELTO_TRANS_1", 449, 2,
      { "Trans Left", Kind::Int, 0, 1, 0, 1 },
      { "Trans Right", Kind::Int, 0, 1, 0, 1 } },
    { "LTL_SB_1", "LTL_SB_1", 451, 13,
      { "Mojo Type", Kind::Int, 0, 3, 0, 1 },
      { "Vintage", Kind::Int, 0, 1, 0, 1 } },
    { "MA_MAPA_1", "MA_MAPA_1", 464, 48,
      { "Low Boost/Cut L", Kind::Int, 0, 2, 1, 1 },
      { "Hi Shelf/Bell R", Kind::Int, 0, 1, 0, 1 } },
    { "MA_MAPA_2", "MA_MAPA_2", 512, 48,
      { "Low Boost/Cut L", Kind::Int, 0, 2, 1, 1 },
      { "Hi Shelf/Bell R", Kind::Int, 0, 1, 0, 1 } },
    { "MA_VAMSTR_1", "MA_VAMSTR_1", 560, 16,
      { "Bypass L", Kind::Int, 0, 1, 1, 1 },
      { "Bypass R", Kind::Int, 0, 1, 1, 1 } },
    { "MA_VAMU_V9_1", "MA_VAMU_V9_1", 576, 16,
      { "Bypass L", Kind::Int, 0, 1, 1, 1 },
      { "Bypass R", Kind::Int, 0, 1, 1, 1 } },
    { "MA_VAMU_1", "MA_VAMU_1", 592, 15,
      { "Bypass Left", Kind::Int, 0, 1, 1, 1 },
      { "Bypass Right", Kind::Int, 0, 1, 1, 1 } },
    { "MAAG_K_1", "MAAG_K_1", 607, 21,
      { "Input Atten", Kind::Float, 0, 1, 1, 0.01 },
      { "Engage", Kind::Int, 0, 1, 0, 1 } },
    { "MAAG_K_2", "MAAG_K_2", 628, 21,
      { "Input Atten", Kind::Float, 0, 1, 1, 0.01 },
      { "Engage", Kind::Int, 0, 1, 0, 1 } },
    { "MAS_MEA2_1", "MAS_MEA2_1", 649, 28,
      { "Low Oct L", Kind::Int, 0, 5, 1, 1 },
      { "Spread", Kind::Int, 0, 20, 8, 1 } },
    { "MAS_MLA2_1", "MAS_MLA2_1", 677, 15,
      { "Ratio Left", Kind::Int, 0, 5, 1, 1 },
      { "Comp In Right", Kind::Int, 0, 1, 0, 1 } },
    { "NEVE_1057_1", "NEVE_1057_1", 692, 7,
      { "Gain", Kind::Int, 0, 2, 0, 1 },
      { "Low Freq", Kind::Int, 0, 4, 2, 1 } },
    { "NEVE_1057_2", "NEVE_1057_2", 699, 7,
      { "Gain", Kind::Int, 0, 2, 0, 1 },
      { "Low Freq", Kind::Int, 0, 4, 2, 1 } },
    { "NEVE_1058_1", "NEVE_1058_1", 706, 5,
      { "Gain", Kind::Int, 0, 2, 0, 1 },
      { "Low Shelf Gain", Kind::Float, 0, 1, 0.5, 0.01 } },
    { "NEVE_1058_2", "NEVE_1058_2", 711, 5,
      { "Gain", Kind::Int, 0, 2, 0, 1 },
      { "Low Shelf Gain", Kind::Float, 0, 1, 0.5, 0.01 } },
    { "NEVE_1064_1", "NEVE_1064_1", 716, 7,
      { "Gain", Kind::Int, 0, 4, 0, 1 },
      { "HPF Freq", Kind::Int, 0, 4, 0, 1 } },
    { "NEVE_1064_2", "NEVE_1064_2", 723, 7,
      { "Gain", Kind::Int, 0, 4, 0, 1 },
      { "HPF Freq", Kind::Int, 0, 4, 0, 1 } },
    { "NEVE_2057_1", "NEVE_2057_1", 730, 5,
      { "Gain", Kind::Float, 0, 1, 0.5, 0.01 },
      { "Low Shelf Gain", Kind::Float, 0, 1, 0.5, 0.01 } },
    { "NEVE_2057_2", "NEVE_2057_2", 735, 5,
      { "Gain", Kind::Float, 0, 1, 0.5, 0.01 },
      { "Low Shelf Gain", Kind::Float, 0, 1, 0.5, 0.01 } },
    { "NEVE_33609N_1", "NEVE_33609N", 740, 24,
      { "Limit Thresh L", Kind::Int, 0, 22, 15, 1 },
      { "Control", Kind::Int, 0, 1, 0, 1 } },
    { "OVER_3706_1", "OVER_3706_1", 764, 8,
      { "Engage", Kind::Int, 0, 1, 1, 1 },
      { "Ratio", Kind::Int, 0, 4, 0, 1 } },
    { "PU_EQP1A_1", "PU_EQP1A_1", 772, 8,
      { "Low Boost", Kind::Float, 0, 1, 0, 0.01 },
      { "High Atten Freq", Kind::Int, 0, 2, 1, 1 } },
    { "PU_EQP1A_2", "PU_EQP1A_2", 780, 8,
      { "Low Boost", Kind::Float, 0, 1, 0, 0.01 },
      { "High Atten Freq", Kind::Int, 0, 2, 1, 1 } },
    { "PYE_LIM_1", "PYE_LIM_1", 788, 9,
      { "Noise Thresh Left", Kind::Float, 0, 1, 0.5, 0.01 },
      { "Ratio Right", Kind::Int, 0, 4, 1, 1 } },
    { "RND_MBC_1", "RND_MBC_1", 797, 15,
      { "SC HPF Left", Kind::Int, 0, 1, 0, 1 },
      { "releaseRight", Kind::Float, 0, 1, 0.49, 0.01 } },
    { "RND_MBP_1", "RND_MBP_1", 812, 34,
      { "Gain Left", Kind::Float, 0, 1, 0.5, 0.01 },
      { "Width EQ In", Kind::Int, 0, 1, 0, 1 } },
    { "RND_MBP_2", "RND_MBP_2", 846, 34,
      { "Gain Left", Kind::Float, 0, 1, 0.5, 0.01 },
      { "Width EQ In", Kind::Int, 0, 1, 0, 1 } },
    { "RND_MBP_3", "RND_MBP_3", 880, 34,
      { "Gain Left", Kind::Float, 0, 1, 0.5, 0.01 },
      { "Width EQ In", Kind::Int, 0, 1, 0, 1 } },
    { "RND_MBT_1", "RND_MBT_1", 914, 25,
      { "Input Trim", Kind::Float, 0, 1, 0.5, 0.01 },
      { "Bypass", Kind::Int, 0, 1, 0, 1 } },
    { "SM_C2_1", "SM_C2_1", 939, 6,
      { "Crush", Kind::Int, 0, 1, 0, 1 },
      { "Makeup Gain Left", Kind::Float, 0, 1, 0.5, 0.01 } },
    { "SPL_VIT_1", "SPL_VIT_1", 945, 15,
      { "Drive", Kind::Float, 0, 1, 0.5, 0.01 },
      { "Limit/Atten Right", Kind::Int, 0, 1, 0, 1 } },
    { "SSL_BUSPLUS_1", "SSL_BP", 960, 55,
      { "Low THD L", Kind::Int, 0, 1, 0, 1 },
      { "Dist Mode R", Kind::Int, 0, 1, 0, 1 } },
    { "SSL_FUSION_1", "SSL_FUSION_1", 1015, 20,
      { "Input Trim", Kind::Float, 0, 1, 0.5, 0.01 },
      { "Pre EQ", Kind::Int, 0, 1, 0, 1 } },
    { "SSL_GCOMP_1", "SSL_GCOMP_1", 1035, 9,
      { "Threshold", Kind::Float, 0, 1, 0.75, 0.01 },
      { "Fade Rate", Kind::Float, 0, 1, 0, 0.01 } },
    { "STR_1660_1", "STR_1660_1", 1044, 12,
      { "Sensitivity Left", Kind::Float, 0, 1, 0.2, 0.01 },
      { "Overdrive Right", Kind::Float, 0, 1, 0.5, 0.01 } },
    { "TC_CV_1", "TC_CV_1", 1056, 16,
      { "Presence Left", Kind::Int, 0, 2, 1, 1 },
      { "Presence Right", Kind::Int, 0, 2, 1, 1 } },
    { "TT_CL1B_1", "TT_CL1B_1", 1072, 7,
      { "Gain", Kind::Float, 0, 1, 0.4, 0.01 },
      { "Meter Select", Kind::Int, 0, 2, 1, 1 } },
    { "UA_1176_1", "UA_1176_1", 1079, 12,
      { "Input", Kind::Float, 0, 1, 0.5, 0.01 },
      { "Meter Off", Kind::Int, 0, 1, 0, 1 } },
    { "UA_1176_2", "UA_1176_2", 1091, 12,
      { "Input", Kind::Float, 0, 1, 0.5, 0.01 },
      { "Meter Off", Kind::Int, 0, 1, 0, 1 } },
    { "UA_LA2A_1", "UA_LA2A_1", 1103, 5,
      { "Limit/Compress", Kind::Int, 0, 1, 0, 1 },
      { "Link", Kind::Int, 0, 1, 0, 1 } },
    { "WA_EQPWA_1", "WA_EQPWA_1", 1108, 8,
      { "Low Boost", Kind::Float, 0, 1, 0, 0.01 },
      { "High Atten Freq", Kind::Int, 0, 4, 2, 1 } },
    { "TC_M5000_1", "TC_M5000_1", 1116, 24,
      { "Mix", Kind::Int, 0, 100, 25, 1 },
      { "Factory Preset", Kind::Int, 1, 319, 1, 1 } },
    { "RND_SUM_1", "RND_SUM_1", 1140, 35,
      { "Ch1 Level", Kind::Float, 0, 1, 0.66, 0.01 },
      { "Stereo1", Kind::Float, 0, 1, 1, 0.01 } },
    { "ELY_XFILT_1", "ELY_XFILT_1", 1175, 14,
      { "Low Gain", Kind::Float, 0, 1, 0.5, 0.01 },
      { "High Freq", Kind::Float, 0, 1, 0.5, 0.01 } },
    { "TEG_CREME_1", "TEG_CREME_1", 1189, 11,
      { "SC Lowcut", Kind::Int, 0, 2, 2, 1 },
      { "Output", Kind::Float, 0, 1, 0.5, 0.01 } },
    { "TEG_MAG2_1", "TEG_MAG2_1", 1200, 7,
      { "Threshold", Kind::Float, 0, 1, 0.5, 0.01 },
      { "Output", Kind::Float, 0, 1, 0.5, 0.01 } },
    { "RND_NEWT_1", "RND_NEWT_1", 1207, 19,
      { "Mic Gain", Kind::Int, 0, 3, 0, 1 },
      { "Texture", Kind::Float, 0, 1, 0, 0.01 } },
    { "RND_NEWT_2", "RND_NEWT_2", 1226, 19,
      { "Mic Gain", Kind::Int, 0, 3, 0, 1 },
      { "Texture", Kind::Float, 0, 1, 0, 0.01 } },
    { "HA_ZULU_1", "HA_ZULU_1", 1245, 10,
      { "Deck Left", Kind::Int, 0, 3, 0, 1 },
      { "Tape Right", Kind::Int, 0, 3, 0, 1 } },
    { "RND_5254_1", "RND_5254_1", 1255, 20,
      { "HPF Freq L", Kind::Float, 0, 1, 0, 0.01 },
      { "Blend R", Kind::Float, 0, 1, 1, 0.01 } },
    { "PDL1_1", "PDL1_1", 1275, 55,
      { "Pl Vol 1", Kind::Float, 0, 1, 0.5, 0.01 },
      { "Av Tap", Kind::Int, 50, 220, 120, 1 } },
    { "RND_SUM_2", "RND_SUM_2", 1330, 35,
      { "Ch1 Level", Kind::Float, 0, 1, 0.66, 0.01 },
      { "Stereo1", Kind::Float, 0, 1, 1, 0.01 } },
    { "RND_MBC_2", "RND_MBC_2", 1365, 15,
      { "SC HPF Left", Kind::Int, 0, 1, 0, 1 },
      { "releaseRight", Kind::Float, 0, 1, 0.49, 0.01 } },
    { "MA_ELOPP_1", "MA_ELOPP_1", 1380, 10,
      { "Gain L", Kind::Float, 0, 1, 0.2, 0.01 },
      { "Gain R", Kind::Float, 0, 1, 0.2, 0.01 } },
    { "SSL_FUSION_2", "SSL_FUSION_2", 1390, 20,
      { "Input Trim", Kind::Float, 0, 1, 0.5, 0.01 },
      { "Pre EQ", Kind::Int, 0, 1, 0, 1 } },
    { "AS_BCOMP_1", "AS_BCOMP_1", 1410, 7,
      { "Threshold", Kind::Float, 0, 1, 0.75, 0.01 },
      { "Compress In/Out", Kind::Int, 0, 1, 1, 1 } },
    { "TEG_CREME_2", "TEG_CREME_2", 1417, 11,
      { "SC Lowcut", Kind::Int, 0, 2, 2, 1 },
      { "Output", Kind::Float, 0, 1, 0.5, 0.01 } },
    { "AS_XL305R_1", "AS_XL305R_1", 1428, 16,
      { "Input L", Kind::Float, 0, 1, 0.5, 0.01 },
      { "Mono Return", Kind::Int, 0, 1, 0, 1 } },
    { "RND_MBT_2", "RND_MBT_2", 1444, 25,
      { "Input Trim", Kind::Float, 0, 1, 0.5, 0.01 },
      { "Bypass", Kind::Int, 0, 1, 0, 1 } },
    { "TELE_M15_1", "TELE_M15_1", 1469, 3,
      { "Wind", Kind::Int, 0, 1, 0, 1 },
      { "Stop", Kind::Int, 0, 1, 1, 1 } },
    { "RND_542_2", "RND_542_2", 1472, 14,
      { "Trim L", Kind::Float, 0, 1, 0.5, 0.01 },
      { "Tape Effect R", Kind::Int, 0, 1, 1, 1 } },
    { "WESA_NG_1", "WESA_NG_1", 1486, 23,
      { "Threshold L", Kind::Float, 0, 1, 0.75, 0.01 },
      { "Sidechain R", Kind::Int, 0, 6, 0, 1 } },
    { "ELY_XMAX_1", "ELY_XMAX_1", 1509, 14,
      { "ThreshLow", Kind::Float, 0, 1, 0.5, 0.01 },
      { "ShapeLevel", Kind::Float, 0, 1, 0.5, 0.01 } },
    { "UA_2_1176_1", "UA_2_1176_1", 1523, 13,
      { "Attack L", Kind::Float, 0, 1, 0.3, 0.01 },
      { "Ratio R", Kind::Int, 0, 5, 1, 1 } },
    { "UA_LA2A_2", "UA_LA2A_2", 1536, 5,
      { "Limit/Compress", Kind::Int, 0, 1, 0, 1 },
      { "Link", Kind::Int, 0, 1, 0, 1 } },
    { "BM_LIM2_1", "BM_LIM2_1", 1541, 33,
      { "Engage", Kind::Int, 0, 1, 1, 1 },
      { "Clipper Hard Clip", Kind::Int, 0, 1, 0, 1 } },
    { "AS_BCOMP_2", "AS_BCOMP_2", 1574, 7,
      { "Threshold", Kind::Float, 0, 1, 0.75, 0.01 },
      { "Compress In/Out", Kind::Int, 0, 1, 1, 1 } },
    { "AS_ECOMP_1", "AS_ECOMP_1", 1581, 12,
      { "Link", Kind::Int, 0, 1, 0, 1 },
      { "Compress", Kind::Int, 0, 1, 1, 1 } },
    { "RND_OPFET_1", "RND_OPFET_1", 1593, 23,
      { "Input Gain", Kind::Float, 0, 1, 0.5, 0.01 },
      { "Output Gain", Kind::Float, 0, 1, 0.5, 0.01 } },
    { "RND_OPFET_2", "RND_OPFET_2", 1616, 23,
      { "Input Gain", Kind::Float, 0, 1, 0.5, 0.01 },
      { "Output Gain", Kind::Float, 0, 1, 0.5, 0.01 } },
    { "LOOP_SA_1", "LOOP_SA_1", 1639, 12,
      { "Drive Left", Kind::Float, 0, 1, 0.5, 0.01 },
      { "Wet Right", Kind::Float, 0, 1, 0.5, 0.01 } },
    { "API_2500P_1", "API_2500P_1", 1651, 16,
      { "Threshold", Kind::Float, 0, 1, 0.5, 0.01 },
      { "Meter Select", Kind::Int, 0, 2, 0, 1 } },
    { "CHAND_CB_1", "CHAND_CB_1", 1667, 36,
      { "High Pass L", Kind::Int, 0, 10, 0, 1 },
      { "Low Pass R", Kind::Int, 0, 10, 10, 1 } },
    { "WA_T805_1", "WA_T805_1", 1703, 8,
      { "Gain L", Kind::Float, 0, 1, 0.5, 0.01 },
      { "Out R", Kind::Float, 0, 1, 0.26, 0.01 } },
    { "BIN_603M_1", "BIN_603M_1", 1711, 10,
      { "Playhead 1", Kind::Int, 0, 1, 0, 1 },
      { "EQ", Kind::Float, 0, 1, 0.5, 0.01 } },
};

// Walks the table once while keeping a running start position. Each instance is looked up by id,
// then its list is compared with the matching stretch of the processor's full list, parameter by
// parameter. Totals are compared after the loop, to catch what a row-by-row walk cannot see.
TEST (DeviceInstances, EachInstanceHasOneRunWithItsFirstAndLastRows)
{
    // The references taken below point into this object, so it has to stay alive for the whole
    // test.
    ParameterHostProcessor processor;
    const auto& all = processor.getParameters();
    // Called without an id, getDeviceParams gives the collection of all instances. Only its size
    // is used, in the last check.
    const auto& index = processor.params.getDeviceParams();

    // Sum of the counts of the rows already visited, which is where the next run has to begin. It
    // goes 0, 18, 23, 26, 29 over the first five rows.
    int expectedStart = 0;

    // The loop is driven by the table, so an instance that the processor has but the table lacks
    // would go unnoticed here. The size comparison at the end covers that case.
    for (const auto& inst : instances)
    {
        // Adds the id to every failure reported in this pass of the loop. Without it a message
        // would not tell which of the many rows was being checked.
        SCOPED_TRACE (inst.instanceId);
        const auto& list = processor.params.getDeviceParams (inst.instanceId);
        // This has to be an ASSERT, because the code below indexes the list up to inst.count and
        // calls front() and back(). A mismatch leaves the whole test at once, so the rows after it
        // are not checked in that run.
        ASSERT_EQ ((int) list.size(), inst.count);

        // Instances follow one another without gaps, each one unbroken run.
        EXPECT_EQ (inst.firstIndex, expectedStart);
        // Advances by the table's count, which the assertion above has shown to equal the real
        // list size. A wrong firstIndex in one row is therefore reported for that row alone and
        // does not shift the expected start of the rows after it.
        expectedStart += inst.count;

        // Checks the whole run, not just its ends, so a parameter that is out of order or belongs
        // to another instance in the middle is found too.
        for (int i = 0; i < inst.count; ++i)
        {
            // Stops the test before the pointer is dereferenced in the checks that follow.
            ASSERT_NE (list[(size_t) i], nullptr);
            // The position is checked from two sides: here the parameter's own idea of its index,
            // and next that the full list holds this very object at that index. The second check
            // compares pointers, so an equal-looking duplicate would not pass.
            EXPECT_EQ (list[(size_t) i]->getParameterIndex(), inst.firstIndex + i);
            EXPECT_EQ (all[inst.firstIndex + i], list[(size_t) i]);
            // The length of 1000 leaves room for the full name, so it is not cut short. The ": "
            // is part of the comparison so that the prefix must end exactly there: a name
            // beginning "CS_HEDD_1: " would match plain "CS_HEDD" but does not match "CS_HEDD: ".
            EXPECT_TRUE (list[(size_t) i]->getName (1000).startsWith (juce::String (inst.prefix) + ": "));
        }

        // Taking front() and back() is valid here because the size was asserted equal to
        // inst.count, and no row in the table has a count below 2. Both pointers were also found
        // non-null in the loop above.
        expectRow (list.front(), inst.prefix, inst.first);
        expectRow (list.back(), inst.prefix, inst.last);
    }

    // Sum of all counts in the table: the last row, BIN_603M_1, starts at 1711 and has 10
    // parameters, giving 1721. The highest index is therefore 1720.
    EXPECT_EQ (expectedStart, 1721);
    // Equal sizes mean that the processor knows no instance beyond those listed, since every table
    // row was already looked up by its id.
    EXPECT_EQ (std::size (instances), index.size());
}

// Cuts the same table into eight consecutive blocks and checks the ends of each one. Row order is
// read from the table, while the parameter indices come from the processor, so a shift in either
// is noticed at the nearest block boundary.
TEST (DeviceInstances, GroupsCoverTheirStatedPositions)
{
    // The instance names and both index bounds are inclusive. instanceCount counts table rows, not
    // parameters.
    struct Group { const char* firstInstance; const char* lastInstance; int instanceCount; int firstIndex; int lastIndex; };
    // Blocks join without a gap, each firstIndex being one more than the lastIndex before it. The
    // first block ends with CHAND_LTD2_2, which starts at 117 and has 6 parameters, so its
    // lastIndex is 117 + 6 - 1 = 122 and the next block opens at 123.
    const Group groups[] = {
        { "AD_HAM2_1",    "CHAND_LTD2_2", 10,    0,  122 },
        { "CS_HEDD_1",    "FR_315_1",     12,  123,  351 },
        { "GR_MAQ2NV_1",  "MA_VAMSTR_1",  13,  352,  575 },
        { "MA_VAMU_V9_1", "RND_MBC_1",    20,  576,  811 },
        { "RND_MBP_1",    "SSL_GCOMP_1",   9,  812, 1043 },
        { "STR_1660_1",   "RND_5254_1",   16, 1044, 1274 },
        { "PDL1_1",       "WESA_NG_1",    12, 1275, 1508 },
        { "ELY_XMAX_1",   "BIN_603M_1",   13, 1509, 1720 },
    };

    ParameterHostProcessor processor;
    const auto& p = processor.params;
    // Table row at which the current block starts. It carries over from block to block, so a wrong
    // instanceCount also puts the later blocks out of step.
    size_t instanceIndex = 0;

    for (const auto& g : groups)
    {
        SCOPED_TRACE (g.firstInstance);
        // EXPECT_STREQ compares the characters. Comparing the two const char* values directly
        // would only compare addresses.
        EXPECT_STREQ (instances[instanceIndex].instanceId, g.firstInstance);
        // Moves to the row after this block before the last name is checked, hence the - 1 on the
        // next line. For the first block the index goes from 0 to 10 and row 9 is CHAND_LTD2_2;
        // the second adds 12, giving 22, and row 21 is FR_315_1. An instanceCount of 0 in the
        // first block would make that subtraction wrap around, as the type is unsigned.
        instanceIndex += (size_t) g.instanceCount;
        EXPECT_STREQ (instances[instanceIndex - 1].instanceId, g.lastInstance);

        // The index is asked of the processor's parameter, not taken from the table's firstIndex,
        // so this test does not lean on that column. front() and back() need every instance named
        // in a block to have at least one parameter.
        EXPECT_EQ (p.getDeviceParams (g.firstInstance).front()->getParameterIndex(), g.firstIndex);
        EXPECT_EQ (p.getDeviceParams (g.lastInstance).back()->getParameterIndex(), g.lastIndex);
    }

    // The block sizes have to add up to the whole table: 10 + 12 + 13 + 20 + 9 + 16 + 12 + 13 =
    // 105 rows. A row appended to the table without extending a block fails here.
    EXPECT_EQ (instanceIndex, std::size (instances));
}
} // namespace
} // namespace tessivox::test
