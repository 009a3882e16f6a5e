#include "core/Session.h"
Session::Session (MainProcessor&, juce::AudioProcessorValueTreeState&) {}
Session::~Session() {}
