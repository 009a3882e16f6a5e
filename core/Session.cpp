#include "core/Session.h"
Session::Session (MainProcessor&, juce::AudioProcessorValueTreeState& state) : AudioParameter (state) {}
Session::~Session() {}
