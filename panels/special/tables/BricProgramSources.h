#pragma once

#include "panels/special/tables/BricSysEx.h"

#include <cstddef>

// Literal source records of the BRIC_M7 factory programs, constant-initialised so
// that bricFactoryPrograms can be built from them during start-up in any order.

struct BricProgramSource
{
    const char* displayText;    // shown on the program button, blanks included
    const char* name;           // the name field sent to the device
    BricProgramValues values;
};

struct BricProgramSourceList
{
    const BricProgramSource* first;
    std::size_t count;
};

BricProgramSourceList bricProgramSourcesAmbienceToNonLin() noexcept;   // programs 0 to 100
BricProgramSourceList bricProgramSourcesPlatesToSpaces() noexcept;     // programs 101 to 235
