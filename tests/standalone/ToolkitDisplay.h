#pragma once

#include <X11/Xlib.h>

namespace tessivox::test
{
// The toolkit's own connection to the X server (its X headers clash with others', so it is
// reached through a file of its own).
::Display* toolkitDisplay();
} // namespace tessivox::test
