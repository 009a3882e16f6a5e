#include <cstdlib>

// Tests linked with this file find no D-Bus session bus, so they can never reach the user's
// own Secret Service: the address is set before main runs, before anything connects.
namespace
{
const bool noSessionBus = []
{
    setenv ("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tessivox-no-session-bus", 1);
    return true;
}();
} // namespace
