#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A click that opens a row's menu: the right button, or the left button with Ctrl held, on every
// platform (JUCE's isPopupMenu() takes only the right button outside macOS).
inline bool isMenuClick (const juce::ModifierKeys& mods) noexcept
{
    return mods.isPopupMenu() || (mods.isLeftButtonDown() && mods.isCtrlDown());
}
