// The standalone program's entry point. Without a display to show its window on, the program
// says so and ends instead of failing inside the window system.

#include "standalone/TessivoxApp.h"

#include <X11/Xlib.h>

#include <cstdio>

namespace
{
// The display the toolkit will open: the one DISPLAY names, or ":0.0" where DISPLAY is unset or
// empty, as the toolkit takes then. The connection stays open until the program ends: on a server
// whose only client this program is (a kiosk started with xinit, a bare virtual display), closing
// the last connection resets or ends the server, and the toolkit's own connection, made a moment
// later, would then be refused or find no server, leaving the program running without a window.
Display* openDisplayForTheToolkit()
{
    return XOpenDisplay (*XDisplayName (nullptr) != '\0' ? nullptr : ":0.0");
}
} // namespace

int main (int argc, char* argv[])
{
    auto* const display = openDisplayForTheToolkit();

    if (display == nullptr)
    {
        std::fputs ("Tessivox: no display found; the standalone program needs a graphical desktop (an X server).\n", stderr);
        return 1;
    }

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    const auto status = juce::JUCEApplicationBase::main (argc, (const char**) argv);
    XCloseDisplay (display);
    return status;
}
