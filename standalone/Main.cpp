// The standalone program's entry point. Without a display to show its window on, the program
// says so and ends instead of failing inside the window system.

#include "standalone/TessivoxApp.h"

#include <X11/Xlib.h>

#include <cstdio>

namespace
{
// The display the toolkit will open: the one DISPLAY names, or ":0.0" where DISPLAY is unset or
// empty, as the toolkit takes then.
bool displayAvailable()
{
    const char* name = *XDisplayName (nullptr) != '\0' ? nullptr : ":0.0";

    if (auto* display = XOpenDisplay (name))
    {
        XCloseDisplay (display);
        return true;
    }

    return false;
}
} // namespace

int main (int argc, char* argv[])
{
    if (! displayAvailable())
    {
        std::fputs ("Tessivox: no display found; the standalone program needs a graphical desktop (an X server).\n", stderr);
        return 1;
    }

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
