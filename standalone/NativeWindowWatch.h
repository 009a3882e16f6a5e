#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

struct _XDisplay;

// A display connection of the standalone window's own, on which it watches its native window: its
// size hints, and where the X server has really put it. [message thread]
//
// Written against the toolkit's X11 windowing as Debian ships it, JUCE 7.0.5 (juce-modules-source
// 7.0.5+ds-1: XWindowSystem and LinuxComponentPeer under juce_gui_basics/native). Three of its
// ways are worked around here, and each is to be looked at again with any other version:
//
// - It sets fixed-size hints only for windows with a native title bar, and replaces the window's
//   WM_NORMAL_HINTS with ones of its own (no minimum or maximum) on every move or resize of its
//   native window, some of which the window never hears of (the one it makes when it draws into a
//   new image); its connection sends them whenever it flushes, before or after ours. So the fixed
//   size is not set once but held: whenever anyone changes the hints and they no longer hold the
//   window at its size, they are set again.
// - The same moves of its own put the native window where the toolkit derives it from the window's
//   own units, which can be a unit off the exact pixel it was put at, with nothing that tells the
//   window: every change of the native window's place is reported with the place the X server
//   shows, and the native window can be put back at its pixel past the toolkit.
// - It reads its connection only when the connection's socket has something to read, while Xlib
//   reads a connection's events in whenever a call on it waits for a reply, and its transport
//   whenever it sends: events that a call outside the toolkit's own reading read in (a draw, a
//   move from a timer, a flush) would wait there for the X server's next word. A message of ours
//   to the window is such a word. The same holds for this connection: what a call of ours read in
//   is served by the message loop at once.
class NativeWindowWatch : private juce::AsyncUpdater
{
public:
    // Told of each change of the native window's bounds, in pixels of the screen: of each place it
    // was shown at on the way (`isNow` false), then of where the X server shows it now (true).
    using Placed = std::function<void (juce::Rectangle<int> shown, bool isNow)>;

    // On the display the toolkit's own connection opened, which is not always the one DISPLAY
    // names (the toolkit takes ":0.0" when DISPLAY is unset); nothing is watched when the toolkit
    // has no display.
    NativeWindowWatch (juce::Component& window, Placed placed);
    ~NativeWindowWatch() override;

    // Watches the window's current native window, from before anything of it is read: a change
    // after the read is reported.
    void watch();

    // Sets the hints if they do not hold the window at its size now, and from now on keeps them so
    // for the window's current native window.
    void holdFixedSize();

    // Wakes the toolkit when events wait in its connection's queue that its socket no longer tells
    // of.
    void wakeToolkitIfEventsWait();

    // Sends what the toolkit has asked of the X server so far. Its connection sends its requests
    // when the toolkit next reads it, which is when the X server next has something to say: a
    // move that the window has the toolkit make outside that reading would wait for it.
    void sendToolkitsRequests();

    // Where the X server shows the native window now, in pixels of the screen, asked of it now.
    std::optional<juce::Rectangle<int>> getShownBounds();

    // Puts the native window's top-left at a pixel of the screen, past the toolkit, which believes
    // it is at its own place for it. Asked on the toolkit's connection, after what the toolkit has
    // asked of the native window so far, so that a move of the toolkit's still on its way does not
    // land after it.
    void moveTo (juce::Point<int> topLeft);

private:
    using XId = unsigned long;

    XId currentHandle() const;
    std::optional<juce::Rectangle<int>> askShownBounds();
    bool holdsSize (int width, int height);
    void handleAsyncUpdate() override;

    // The connection has something to read: the hints were changed (by the toolkit, or by us), or
    // the native window was moved or resized (by anyone, a window manager's frame included).
    void handleEvents();

    // After a call of ours that waited for a reply or sent requests: events it read in are served
    // at the message loop's next turn, not when the socket next has something to read (nor inside
    // that call, which a window in the middle of placing itself makes).
    void serveWhatWasReadIn();

    juce::Component& window;
    Placed placed;
    _XDisplay* display = nullptr;
    XId normalHints = 0, wakeAtom = 0, watched = 0, parent = 0;
    bool holdingSize = false, handling = false;

    JUCE_DECLARE_NON_COPYABLE (NativeWindowWatch)
};
