// The toolkit's own X11 classes (its display connection) are declared with the X headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "standalone/NativeWindowWatch.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

namespace
{
::Display* toolkitDisplay()
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    return system != nullptr ? system->getDisplay() : nullptr;
}
} // namespace

NativeWindowWatch::NativeWindowWatch (juce::Component& windowIn, Placed placedIn)
    : window (windowIn), placed (std::move (placedIn))
{
    if (auto* toolkit = toolkitDisplay())
        display = XOpenDisplay (XDisplayString (toolkit));

    if (display == nullptr)
        return;

    normalHints = XInternAtom (display, "WM_NORMAL_HINTS", False);
    wakeAtom = XInternAtom (display, "_TESSIVOX_WAKE", False);
    juce::LinuxEventLoop::registerFdCallback (ConnectionNumber (display), [this] (int) { handleEvents(); });
}

NativeWindowWatch::~NativeWindowWatch()
{
    cancelPendingUpdate();

    if (display == nullptr)
        return;

    juce::LinuxEventLoop::unregisterFdCallback (ConnectionNumber (display));
    XCloseDisplay (display);
}

void NativeWindowWatch::watch()
{
    if (const auto handle = currentHandle(); display != nullptr && handle != 0 && handle != watched)
    {
        watched = handle;
        XSelectInput (display, watched, PropertyChangeMask | StructureNotifyMask);

        ::Window root = 0,* children = nullptr, parentNow = 0;
        unsigned int numChildren = 0;

        if (XQueryTree (display, watched, &root, &parentNow, &children, &numChildren) != 0 && children != nullptr)
            XFree (children);

        parent = parentNow;
        XFlush (display);
        serveWhatWasReadIn();
    }
}

void NativeWindowWatch::holdFixedSize()
{
    auto* peer = window.getPeer();

    if (display == nullptr || peer == nullptr)
        return;

    watch();
    holdingSize = true;

    // In pixels of the screen, as the toolkit sized the window: the peer's bounds hold the
    // interface size already, and the display's conversion adds the desktop's own scale.
    const auto bounds = juce::Desktop::getInstance().getDisplays().logicalToPhysical (peer->getBounds());

    if (! holdsSize (bounds.getWidth(), bounds.getHeight()))
    {
        if (auto* hints = XAllocSizeHints())
        {
            hints->x = bounds.getX();
            hints->y = bounds.getY();
            hints->width = hints->min_width = hints->max_width = bounds.getWidth();
            hints->height = hints->min_height = hints->max_height = bounds.getHeight();
            hints->flags = USPosition | USSize | PMinSize | PMaxSize;
            XSetWMNormalHints (display, watched, hints);
            XFree (hints);
        }
    }

    XFlush (display);
    serveWhatWasReadIn();
}

void NativeWindowWatch::wakeToolkitIfEventsWait()
{
    auto* toolkit = toolkitDisplay();

    if (display == nullptr || watched == 0 || toolkit == nullptr)
        return;

    // Also what the connection's transport has read past Xlib's queue, without waiting.
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;

        if (XEventsQueued (toolkit, QueuedAfterReading) == 0)
            return;
    }

    XEvent wake {};
    wake.xclient.type = ClientMessage;
    wake.xclient.window = watched;
    wake.xclient.message_type = wakeAtom;
    wake.xclient.format = 32;
    XSendEvent (display, watched, False, NoEventMask, &wake);   // to the window's own client
    XFlush (display);
    serveWhatWasReadIn();
}

std::optional<juce::Rectangle<int>> NativeWindowWatch::getShownBounds()
{
    watch();
    const auto shown = askShownBounds();
    serveWhatWasReadIn();
    return shown;
}

void NativeWindowWatch::moveTo (juce::Point<int> topLeft)
{
    watch();
    auto* toolkit = toolkitDisplay();

    if (display == nullptr || toolkit == nullptr || watched == 0 || watched != currentHandle())
        return;

    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        XMoveWindow (toolkit, watched, topLeft.x, topLeft.y);
    }

    sendToolkitsRequests();
}

void NativeWindowWatch::sendToolkitsRequests()
{
    auto* toolkit = toolkitDisplay();

    if (toolkit == nullptr)
        return;

    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        XFlush (toolkit);
    }

    wakeToolkitIfEventsWait();   // a flush that had to wait for the socket read in what came meanwhile
}

NativeWindowWatch::XId NativeWindowWatch::currentHandle() const
{
    auto* peer = window.getPeer();
    return peer != nullptr ? (::Window) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
}

std::optional<juce::Rectangle<int>> NativeWindowWatch::askShownBounds()
{
    // Whatever its parents: a window manager puts it in a frame of its own.
    ::Window root = 0, child = 0;
    int x = 0, y = 0, screenX = 0, screenY = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;

    if (display == nullptr || watched == 0 || watched != currentHandle()
        || XGetGeometry (display, watched, &root, &x, &y, &width, &height, &border, &depth) == 0
        || XTranslateCoordinates (display, watched, root, 0, 0, &screenX, &screenY, &child) == 0)
        return std::nullopt;

    return juce::Rectangle<int> (screenX, screenY, (int) width, (int) height);
}

bool NativeWindowWatch::holdsSize (int width, int height)
{
    XSizeHints hints {};
    long supplied = 0;

    return XGetWMNormalHints (display, watched, &hints, &supplied) != 0
        && (hints.flags & (PMinSize | PMaxSize)) == (PMinSize | PMaxSize)
        && hints.min_width == width && hints.max_width == width
        && hints.min_height == height && hints.max_height == height;
}

void NativeWindowWatch::serveWhatWasReadIn()
{
    // Also what the connection's transport read past Xlib's queue while it sent (it reads whatever
    // has come whenever it writes), without waiting. Within handleEvents, its own loop serves them.
    if (! handling && display != nullptr && XEventsQueued (display, QueuedAfterReading) > 0)
        triggerAsyncUpdate();
}

void NativeWindowWatch::handleAsyncUpdate()
{
    handleEvents();
}

void NativeWindowWatch::handleEvents()
{
    if (display == nullptr || handling)
        return;

    const juce::ScopedValueSetter<bool> handlingNow (handling, true);

    do
    {
        bool hintsChanged = false, configured = false;
        std::vector<juce::Rectangle<int>> shownOnTheWay;

        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);

            if (watched == 0 || watched != currentHandle())
                continue;

            if (event.type == PropertyNotify && event.xproperty.window == watched && event.xproperty.atom == normalHints)
            {
                hintsChanged = true;
            }
            else if (event.type == ReparentNotify && event.xreparent.window == watched)
            {
                parent = event.xreparent.parent;
            }
            else if (event.type == ConfigureNotify && event.xconfigure.window == watched)
            {
                configured = true;

                // Each place on the way, where the event says it on the screen: a window
                // manager's own (synthetic) events do, and the X server's do while the window
                // is the root's own child. In a frame, the X server's are in the frame's.
                const auto& configure = event.xconfigure;

                if (configure.send_event || parent == DefaultRootWindow (display))
                    shownOnTheWay.push_back ({ configure.x, configure.y, configure.width, configure.height });
            }
        }

        if (hintsChanged && holdingSize)
            holdFixedSize();

        for (const auto& shown : shownOnTheWay)
            if (watched == currentHandle())
                placed (shown, false);

        if (configured)
            if (const auto shown = askShownBounds())
                placed (*shown, true);
    }
    // The replies waited for above, and the requests sent, may have read in events behind them:
    // the connection then has nothing more to read, and they would wait for the next change.
    while (XEventsQueued (display, QueuedAfterReading) > 0);

    // The same changes reach the toolkit, which may not have heard of them.
    wakeToolkitIfEventsWait();
}
