// See aeffect.h: the free interface keeps everything in one header.
#pragma once
#include "aeffect.h"
