// Fetches JUCE's X connection; the macro, set before the include, exposes juce::XWindowSystem.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "tests/standalone/ToolkitDisplay.h"

namespace tessivox::test
{
::Display* toolkitDisplay()
{
    return juce::XWindowSystem::getInstance()->getDisplay();
}
} // namespace tessivox::test
