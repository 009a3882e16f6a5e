// Forwards JUCE's VST2 client and host code to Debian's free VST2 interface (fst-dev).
//
// The free header declares the speaker arrangement with an open-ended array of speakers,
// while JUCE sizes that structure for eight speakers (it allocates
// sizeof(VstSpeakerArrangement) plus the extra channels above eight). We give the array its
// eight entries here, with the same layout, so both sides agree on the size.
#pragma once

#define VstSpeakerArrangement VstSpeakerArrangementOpenEnded
#include <pluginterfaces/fst/aeffect.h>
#undef VstSpeakerArrangement

#ifndef TESSIVOX_VST2_SPEAKER_ARRANGEMENT_DEFINED
#define TESSIVOX_VST2_SPEAKER_ARRANGEMENT_DEFINED
typedef struct TessivoxVstSpeakerArrangement_
{
    int type;
    int numChannels;
    VstSpeakerProperties speakers[8];
} VstSpeakerArrangement;
#endif
