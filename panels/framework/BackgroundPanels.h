#pragma once

#include "panels/framework/EquipComp.h"

// The ten models whose panels show the device's picture and nothing else: no controls, no link
// pairs, no presets of their own. Their ControlMgr keeps an empty parameter list, so the device
// preset operations work on nothing.
#define TESSIVOX_BACKGROUND_PANEL(ClassName, picture)                                               \
    class ClassName : public EquipComp                                                             \
    {                                                                                              \
    public:                                                                                        \
        static constexpr const char* backgroundName = picture;                                     \
        ClassName (Session& s, EquipPtr e) : EquipComp (s, std::move (e), backgroundName) {}       \
    };

TESSIVOX_BACKGROUND_PANEL (LYNX_LOOP, "LYNX_LOOP/lynx_bg.png")
TESSIVOX_BACKGROUND_PANEL (AA_LOOP, "AA_LOOP/orion32hd_10mx_bg.jpg")
TESSIVOX_BACKGROUND_PANEL (AA_ORION, "AA_ORION/orion32hd_10mx_bg.jpg")
TESSIVOX_BACKGROUND_PANEL (AA_GAL, "AA_GAL/galaxy64_bg.jpg")
TESSIVOX_BACKGROUND_PANEL (EU_LOOP, "EU_LOOP/euphonix_bg.jpg")
TESSIVOX_BACKGROUND_PANEL (FR_LOOP, "FR_LOOP/focusrite_bg.jpg")
TESSIVOX_BACKGROUND_PANEL (MY_ADDA, "MY_ADDA/mytek_bg.jpg")
TESSIVOX_BACKGROUND_PANEL (WAVES_L2, "WAVES_L2/l2_ultramaximizer.jpg")
TESSIVOX_BACKGROUND_PANEL (PAC_MICRO, "PAC_MICRO/pacific_hdcd.jpg")
TESSIVOX_BACKGROUND_PANEL (DOL_A361, "DOL_A361/dolby_a_bg.jpg")

#undef TESSIVOX_BACKGROUND_PANEL
