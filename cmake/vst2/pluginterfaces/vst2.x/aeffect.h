// Forwards JUCE's VST2 client and host code to Debian's free VST2 interface (fst-dev).
//
// The free header declares the speaker arrangement with an open-ended array of speakers,
// while JUCE sizes that structure for eight speakers (it allocates
// sizeof(VstSpeakerArrangement) plus the extra channels above eight). We give the array its
// eight entries here, with the same layout, so both sides agree on the size.
//
// The free header's pin properties also end early: the VST 2.4 structure that hosts hand in
// carries 48 reserved bytes after the short label. JUCE writes the short label with its
// terminating zero (nine bytes into an eight-byte field), which in the full structure lands in
// those reserved bytes; in the short one it would land past the end of what a host built on the
// free header allocated. We give it the full size.
#pragma once

#define VstSpeakerArrangement VstSpeakerArrangementOpenEnded
#define VstPinProperties VstPinPropertiesWithoutReserve
#include <pluginterfaces/fst/aeffect.h>
#undef VstPinProperties
#undef VstSpeakerArrangement

#ifndef TESSIVOX_VST2_PIN_PROPERTIES_DEFINED
#define TESSIVOX_VST2_PIN_PROPERTIES_DEFINED
typedef struct TessivoxVstPinProperties_
{
    char label[64];
    int flags;
    int arrangementType;
    char shortLabel[8];
    char future[48];
} VstPinProperties;
#endif

#ifndef TESSIVOX_VST2_SPEAKER_ARRANGEMENT_DEFINED
#define TESSIVOX_VST2_SPEAKER_ARRANGEMENT_DEFINED
typedef struct TessivoxVstSpeakerArrangement_
{
    int type;
    int numChannels;
    VstSpeakerProperties speakers[8];
} VstSpeakerArrangement;
#endif
