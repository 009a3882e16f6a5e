/*
 * Defines the panel's tooltip texts once; the inactive tooltip is a reference, so both names share
 * one string.
 */
#include "panels/special/tables/Rnd5254Texts.h"

const juce::String rnd5254LinkTooltip { "This button links the compression threshold based on which channel is applying the most gain reduction. For the most complete linking functionality, enable this button and robotic linking." };
const juce::String rnd5254InactiveText { "Inactive" };

const juce::String& rnd5254InactiveTooltip = rnd5254InactiveText;
