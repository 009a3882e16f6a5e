// The standalone program's entry point. Without a display to show its window on, the program
// says so and ends instead of failing inside the window system.

#include "standalone/TessivoxApp.h"

#include <X11/Xlib.h>

#include <cstdio>

namespace
{
bool displayAvailable()
{
    if (auto* display = XOpenDisplay (nullptr))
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
