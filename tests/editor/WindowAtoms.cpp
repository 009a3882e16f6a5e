#include "tests/editor/WindowAtoms.h"

#include <X11/Xlib.h>

namespace tessivox::test
{
// The connection that keeps the atoms alive, reachable for the whole run.
Display* windowAtomsConnection = nullptr;

void createWindowManagerAtoms()
{
    static bool done = false;

    if (done)
        return;

    done = true;
    Display* display = windowAtomsConnection = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    const char* const names[] = { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                                  "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                                  "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_WINDOW_TYPE_DIALOG",
                                  "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_FULLSCREEN",
                                  "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_ICON",
                                  "_NET_WM_NAME", "_NET_WM_PID", "_NET_FRAME_EXTENTS", "_MOTIF_WM_HINTS",
                                  "_NET_WM_USER_TIME", "_NET_ACTIVE_WINDOW", "_NET_SUPPORTED", "XdndAware",
                                  "_NET_WM_WINDOW_OPACITY", "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_MOVE",
                                  "_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_FULLSCREEN",
                                  "_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT" };

    for (const auto* name : names)
        XInternAtom (display, name, False);

    // Kept open for the process's life: a virtual display that loses its last client resets,
    // and its atoms go with it.
    XSync (display, False);
}
} // namespace tessivox::test

namespace
{
// The toolkit looks the atoms up once, when it opens the display: create them before main().
const bool atomsCreated = [] { tessivox::test::createWindowManagerAtoms(); return true; }();
} // namespace
