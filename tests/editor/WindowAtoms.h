#pragma once

namespace tessivox::test
{
// Creates the window-manager atoms that the toolkit's windows name (a bare virtual display,
// with no window manager running, has none of them yet), so that windows, alerts and dialogs
// can be put on the screen. Linking this file does it before main(), ahead of the toolkit.
void createWindowManagerAtoms();
} // namespace tessivox::test
