// The toolkit's own X11 classes (its display connection) are declared with the X headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "standalone/TessivoxWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <functional>
#include <vector>

// A display connection of the window's own, on which it watches its native window: its size
// hints and where the X server has really put it. [message thread]
//
// The toolkit sets fixed-size hints only for windows with a native title bar, and replaces the
// window's size hints with ones of its own (no minimum or maximum) on every move or resize of its
// native window, including some of its own that the window never hears of (the one it makes when
// it first draws a new native window). The requests of its connection reach the X server whenever
// it flushes them, before or after ours. So the fixed size is not set once but held: whenever
// anyone changes WM_NORMAL_HINTS and it no longer holds the window at its size, it is set again.
//
// The same moves of the toolkit's own can put the native window back at the window's rounded
// place, one unit off the exact one it was put at, with nothing that tells the window: every
// change of the native window's place is reported with the place the X server now shows.
class TessivoxWindow::NativeWindowWatch
{
public:
    // `placed` gets the native window's bounds in pixels of the screen after they changed.
    NativeWindowWatch (juce::Component& windowIn, std::function<void (juce::Rectangle<int>)> placedIn)
        : window (windowIn), placed (std::move (placedIn)), display (XOpenDisplay (nullptr))
    {
        if (display == nullptr)
            return;

        normalHints = XInternAtom (display, "WM_NORMAL_HINTS", False);
        wakeAtom = XInternAtom (display, "_TESSIVOX_WAKE", False);
        juce::LinuxEventLoop::registerFdCallback (ConnectionNumber (display), [this] (int) { handleEvents(); });
    }

    ~NativeWindowWatch()
    {
        if (display == nullptr)
            return;

        juce::LinuxEventLoop::unregisterFdCallback (ConnectionNumber (display));
        XCloseDisplay (display);
    }

    // Watches the window's current native window, from before anything of it is read: a change
    // after the read is reported.
    void watch()
    {
        if (const auto handle = currentHandle(); display != nullptr && handle != 0 && handle != watched)
        {
            watched = handle;
            XSelectInput (display, watched, PropertyChangeMask | StructureNotifyMask);

            ::Window root = 0,* children = nullptr;
            unsigned int numChildren = 0;
            parent = 0;

            if (XQueryTree (display, watched, &root, &parent, &children, &numChildren) != 0 && children != nullptr)
                XFree (children);
            XFlush (display);
        }
    }

    // Sets the hints if they do not hold the window at its size now, and from now on keeps them so
    // for the window's current native window.
    void holdFixedSize()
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
    }

    // Xlib reads a connection's events into its queue whenever a call on it waits for a reply,
    // and the toolkit reads its connection only when the connection itself has something to read:
    // events read in by a call of anyone outside its own reading (a move of the window from a
    // timer, a draw) wait there for the X server's next word, and the toolkit goes on believing
    // the window is where it was. A message of ours to the window is such a word.
    void wakeToolkitIfEventsWait()
    {
        auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
        auto* toolkit = system != nullptr ? system->getDisplay() : nullptr;

        if (display == nullptr || watched == 0 || toolkit == nullptr || XEventsQueued (toolkit, QueuedAlready) == 0)
            return;

        XEvent wake {};
        wake.xclient.type = ClientMessage;
        wake.xclient.window = watched;
        wake.xclient.message_type = wakeAtom;
        wake.xclient.format = 32;
        XSendEvent (display, watched, False, NoEventMask, &wake);   // to the window's own client
        XFlush (display);
    }

    // Asks for the native window at a top-left in pixels of the screen, past the toolkit, which
    // believes it is there already.
    void moveTo (juce::Point<int> topLeft)
    {
        if (display == nullptr || watched == 0 || watched != currentHandle())
            return;

        XMoveWindow (display, watched, topLeft.x, topLeft.y);
        XFlush (display);
    }

private:
    ::Window currentHandle() const
    {
        auto* peer = window.getPeer();
        return peer != nullptr ? (::Window) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
    }

    bool holdsSize (int width, int height) const
    {
        XSizeHints hints {};
        long supplied = 0;

        return XGetWMNormalHints (display, watched, &hints, &supplied) != 0
            && (hints.flags & (PMinSize | PMaxSize)) == (PMinSize | PMaxSize)
            && hints.min_width == width && hints.max_width == width
            && hints.min_height == height && hints.max_height == height;
    }

    // The connection has something to read: the hints were changed (by the toolkit, or by us), or
    // the native window was moved or resized (by anyone, a window manager's frame included).
    void handleEvents()
    {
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
                    placed (shown);

            // Where the X server shows it now, whatever its parents.
            if (configured && watched == currentHandle())
            {
                ::Window root = 0, child = 0;
                int x = 0, y = 0, screenX = 0, screenY = 0;
                unsigned int width = 0, height = 0, border = 0, depth = 0;

                if (XGetGeometry (display, watched, &root, &x, &y, &width, &height, &border, &depth) != 0
                    && XTranslateCoordinates (display, watched, root, 0, 0, &screenX, &screenY, &child) != 0)
                    placed ({ screenX, screenY, (int) width, (int) height });
            }
        }
        // Xlib may have read in events behind the replies waited for above: the connection then
        // has nothing more to read, and they would wait for the next change.
        while (XEventsQueued (display, QueuedAlready) > 0);

        // The same changes reach the toolkit, which may not have heard of them.
        wakeToolkitIfEventsWait();
    }

    juce::Component& window;
    std::function<void (juce::Rectangle<int>)> placed;
    Display* display;
    Atom normalHints = None, wakeAtom = None;
    ::Window watched = 0, parent = 0;
    bool holdingSize = false;
};

namespace
{
// The toolkit's own rounding between a window's units and its peer's: the peer's are the window's
// times the interface size (the desktop's global scale).
juce::Rectangle<int> toPeerUnits (juce::Rectangle<int> r, float scale)
{
    return { juce::roundToInt ((float) r.getX() * scale), juce::roundToInt ((float) r.getY() * scale),
             juce::roundToInt ((float) r.getWidth() * scale), juce::roundToInt ((float) r.getHeight() * scale) };
}

juce::Point<int> fromPeerUnits (juce::Point<int> p, float scale)
{
    return { juce::roundToInt ((float) p.x / scale), juce::roundToInt ((float) p.y / scale) };
}

// The top-left pulled into the user area of the display that holds most of the rectangle, as far
// as the window fits; a larger window goes to the area's left or top edge.
juce::Point<int> pullIntoUserArea (juce::Rectangle<int> r, const juce::Displays& displays)
{
    const auto* display = displays.getDisplayForRect (r);

    if (display == nullptr)
        return r.getPosition();

    const auto area = display->userArea;
    return { juce::jlimit (area.getX(), juce::jmax (area.getX(), area.getRight() - r.getWidth()), r.getX()),
             juce::jlimit (area.getY(), juce::jmax (area.getY(), area.getBottom() - r.getHeight()), r.getY()) };
}
} // namespace

// Shows the processor's editor and nothing else, and follows its size.
class TessivoxWindow::MainContentComponent : public juce::Component,
                                             private juce::ComponentListener
{
public:
    explicit MainContentComponent (TessivoxWindow& windowIn)
        : owner (windowIn),
          editor (owner.getPluginHolder().getProcessor()->hasEditor()
                      ? owner.getPluginHolder().getProcessor()->createEditorIfNeeded()
                      : nullptr)
    {
        if (editor != nullptr)
        {
            editor->addComponentListener (this);
            fitToEditor();
            addAndMakeVisible (editor.get());
            fitToEditor();
        }
    }

    ~MainContentComponent() override
    {
        if (editor != nullptr)
        {
            editor->removeComponentListener (this);
            owner.getPluginHolder().getProcessor()->editorBeingDeleted (editor.get());
            editor = nullptr;
        }
    }

    juce::AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }

    void resized() override
    {
        if (editor == nullptr)
            return;

        const auto topLeft = juce::Point<int>().transformedBy (editor->getTransform().inverted());

        if (preventResizingEditor)
        {
            editor->setTopLeftPosition (topLeft);
            return;
        }

        const auto area = editor->getLocalArea (this, getLocalBounds().toFloat()).withPosition (topLeft.toFloat());
        editor->setBoundsConstrained (area.getSmallestIntegerContainer());
    }

private:
    void componentMovedOrResized (juce::Component&, bool, bool) override { fitToEditor(); }

    void fitToEditor()
    {
        const juce::ScopedValueSetter<bool> preventing (preventResizingEditor, true);
        const auto bounds = getLocalArea (editor.get(), editor->getLocalBounds());
        setSize (bounds.getWidth(), bounds.getHeight());
    }

    TessivoxWindow& owner;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    bool preventResizingEditor = false;
};

//==============================================================================
juce::ComponentBoundsConstrainer* TessivoxWindow::DecoratorConstrainer::getWrappedConstrainer() const
{
    if (contentComponent != nullptr)
        if (auto* editor = contentComponent->getEditor())
            return editor->getConstrainer();

    return nullptr;
}

juce::BorderSize<int> TessivoxWindow::DecoratorConstrainer::getAdditionalBorder() const
{
    if (contentComponent == nullptr)
        return {};

    juce::BorderSize<int> border;

    if (auto* peer = window.getPeer())
        if (const auto frame = peer->getFrameSizeIfPresent())
            border = *frame;

    const auto content = window.getContentComponentBorder();
    return { border.getTop() + content.getTop(), border.getLeft() + content.getLeft(),
             border.getBottom() + content.getBottom(), border.getRight() + content.getRight() };
}

void TessivoxWindow::DecoratorConstrainer::checkBounds (juce::Rectangle<int>& bounds,
                                                        const juce::Rectangle<int>& previous,
                                                        const juce::Rectangle<int>& limits,
                                                        bool isStretchingTop, bool isStretchingLeft,
                                                        bool isStretchingBottom, bool isStretchingRight)
{
    auto* wrapped = getWrappedConstrainer();

    if (wrapped == nullptr)
    {
        juce::ComponentBoundsConstrainer::checkBounds (bounds, previous, limits, isStretchingTop,
                                                       isStretchingLeft, isStretchingBottom, isStretchingRight);
        return;
    }

    const auto requested = bounds;
    const auto border = getAdditionalBorder();

    auto inner = border.subtractedFrom (bounds);
    wrapped->checkBounds (inner, border.subtractedFrom (previous), limits, isStretchingTop, isStretchingLeft,
                          isStretchingBottom, isStretchingRight);
    bounds = border.addedTo (inner);

    bounds.setPosition (isStretchingLeft && ! isStretchingRight ? previous.getRight() - bounds.getWidth() : requested.getX(),
                        isStretchingTop && ! isStretchingBottom ? previous.getBottom() - bounds.getHeight() : requested.getY());
}

//==============================================================================
TessivoxWindow::TessivoxWindow (const juce::String& title, juce::Colour backgroundColour,
                                juce::PropertySet* settingsIn, const juce::String& preferredDefaultDeviceName,
                                const juce::Array<TessivoxPluginHolder::PluginInOuts>& channelConfiguration,
                                std::unique_ptr<juce::AudioDeviceManager> deviceManager)
    : juce::DocumentWindow (title, backgroundColour, minimiseButton | closeButton, true),
      settings (settingsIn)
{
    setUsingNativeTitleBar (false);
    setTitleBarHeight (titleBarHeight);
    setTitleBarTextCentred (true);
    setConstrainer (&decoratorConstrainer);
    setTitleBarButtonsRequired (minimiseButton | closeButton, false);

    Component::addAndMakeVisible (optionsButton);
    optionsButton.addListener (this);
    optionsButton.setTriggeredOnMouseDown (true);

    pluginHolder = std::make_unique<TessivoxPluginHolder> (settings, preferredDefaultDeviceName,
                                                           channelConfiguration, std::move (deviceManager));

    nativeWindow = std::make_unique<NativeWindowWatch> (*this, [this] (juce::Rectangle<int> shown) { nativeWindowPlaced (shown); });

    auto* content = new MainContentComponent (*this);
    decoratorConstrainer.setMainContentComponent (content);
    setContentOwned (content, true);

    // The stored corner is in pixels of the screen; the window's units depend on the interface size.
    const auto storedX = settings != nullptr ? settings->getIntValue (windowXKey, notSet) : notSet;
    const auto storedY = settings != nullptr ? settings->getIntValue (windowYKey, notSet) : notSet;
    const auto& displays = juce::Desktop::getInstance().getDisplays();

    if (storedX != notSet && storedY != notSet)
        placeAt (displays.physicalToLogical (juce::Point<int> (storedX, storedY)));
    else
        placeAt (toPeerUnits (getBounds().withPosition (computePosition (notSet, notSet, getWidth(), getHeight(), displays)),
                              getDesktopScaleFactor()).getPosition());

    if (auto* editor = pluginHolder->getProcessor()->getActiveEditor())
        setResizable (editor->isResizable(), false);

    updateSizeHints();
    makeDrawingImage();

    // The toolkit lets go of that image after three seconds without drawing, and the next one
    // would move the native window again: while the window is held off its rounded place, the
    // image is kept in use.
    startTimer (1000);
}

void TessivoxWindow::updateSizeHints()
{
    if (nativeWindow == nullptr)
        return;

    nativeWindow->watch();

    if (! isResizable())
        nativeWindow->holdFixedSize();
}

juce::Point<int> TessivoxWindow::getFittedSize()
{
    auto* content = getContentComponent();

    if (content == nullptr)
        return { getWidth(), getHeight() };

    const auto border = getContentComponentBorder();
    return { content->getWidth() + border.getLeftAndRight(), content->getHeight() + border.getTopAndBottom() };
}

void TessivoxWindow::placeAt (juce::Point<int> peerTopLeft)
{
    const auto scale = getDesktopScaleFactor();
    const auto size = getFittedSize();
    const auto topLeft = fromPeerUnits (peerTopLeft, scale);
    const auto pulled = pullIntoUserArea ({ topLeft.x, topLeft.y, size.x, size.y },
                                          juce::Desktop::getInstance().getDisplays());
    const juce::Rectangle<int> bounds { pulled.x, pulled.y, size.x, size.y };
    auto* peer = getPeer();

    {
        const juce::ScopedValueSetter<bool> placingNow (placing, true);

        if (peer != nullptr)
        {
            // Exact on each axis the window was not pulled along.
            auto onPeer = toPeerUnits (bounds, scale);

            if (pulled.x == topLeft.x)
                onPeer.setX (peerTopLeft.x);

            if (pulled.y == topLeft.y)
                onPeer.setY (peerTopLeft.y);

            // The peer first, and the window takes its own units from it: set the other way
            // round, the toolkit would put the native window at the window's rounded place on
            // the way.
            settling.from = peer->getBounds().getPosition();
            heldPeerTopLeft = onPeer.getPosition();
            peer->setBounds (onPeer, false);
        }

        setBoundsConstrained (bounds);
    }

    if (peer == nullptr)
        return;

    // Where the constrainer moved the window in its own units (or the peer's rounding did, at an
    // interface size below 1), the peer's place there is held instead.
    if (getPosition() != fromPeerUnits (heldPeerTopLeft, scale))
        heldPeerTopLeft = peer->getBounds().getPosition();

    heldWindowTopLeft = getPosition();
    settling.until = juce::Time::getMillisecondCounter() + settleMs;
    settling.returnsLeft = maxSettlingReturns;
    holdPlace();
    updateSizeHints();
}

void TessivoxWindow::parentSizeChanged()
{
    juce::DocumentWindow::parentSizeChanged();

    // The displays changed, or the interface size did (the toolkit then tells every window): the
    // window keeps its corner on the screen and takes its content's size at the new scale. Left
    // to the toolkit, the window would keep its size on the screen and squeeze the editor into it.
    if (auto* peer = getPeer(); peer != nullptr && ! isFullScreen() && ! isMinimised())
        placeAt (getPosition() == heldWindowTopLeft ? heldPeerTopLeft : peer->getBounds().getPosition());
}

void TessivoxWindow::parentHierarchyChanged()
{
    juce::DocumentWindow::parentHierarchyChanged();

    if (nativeWindow != nullptr)
        nativeWindow->watch();   // before the new native window can move

    holdPlace();   // a new peer takes its place from the window's rounded one
    updateSizeHints();   // a new native window has no hints of ours
}

void TessivoxWindow::makeDrawingImage()
{
    if (auto* peer = getPeer(); peer != nullptr && ! isShowing())
    {
        peer->repaint ({ 0, 0, 1, 1 });
        peer->performAnyPendingRepaintsNow();
        holdPlace();
    }
}

void TessivoxWindow::timerCallback()
{
    if (auto* peer = getPeer(); peer != nullptr && heldPeerTopLeft != getRoundedPeerTopLeft())
        peer->performAnyPendingRepaintsNow();

    if (nativeWindow != nullptr)
        nativeWindow->wakeToolkitIfEventsWait();
}

bool TessivoxWindow::isSettling()
{
    if (settling.returnsLeft > 0 && juce::Time::getMillisecondCounter() < settling.until)
        return true;

    settling = {};
    return false;
}

juce::Point<int> TessivoxWindow::getRoundedPeerTopLeft() const
{
    return toPeerUnits (getBounds(), getDesktopScaleFactor()).getPosition();
}

juce::Rectangle<int> TessivoxWindow::getHeldPeerBounds()
{
    const auto scale = getDesktopScaleFactor();
    const auto size = isResizable() ? juce::Point<int> (getWidth(), getHeight()) : getFittedSize();
    return toPeerUnits ({ 0, 0, size.x, size.y }, scale).withPosition (heldPeerTopLeft);
}

void TessivoxWindow::nativeWindowPlaced (juce::Rectangle<int> shown)
{
    auto* peer = getPeer();

    if (peer == nullptr || placing || holdingPlace || isFullScreen() || isMinimised())
        return;

    const auto& displays = juce::Desktop::getInstance().getDisplays();

    if (shown == displays.logicalToPhysical (getHeldPeerBounds()))
    {
        settling = {};   // the window manager has done what was asked
        return;
    }

    // At the window's rounded place while it is held elsewhere: the toolkit put it there on its
    // own. Anywhere else, it was moved for real (the window hears of that itself), or a move of
    // ours is still on its way. Someone else's move to exactly the rounded place looks the same,
    // and is undone.
    const auto rounded = getRoundedPeerTopLeft();

    if (getPosition() != heldWindowTopLeft || rounded == heldPeerTopLeft
        || shown.getPosition() != displays.logicalToPhysical (rounded)
        || (isSettling() && rounded == settling.from))
        return;

    if (peer->getBounds().getPosition() != heldPeerTopLeft)
        holdPlace();
    else
        nativeWindow->moveTo (displays.logicalToPhysical (heldPeerTopLeft));
}

void TessivoxWindow::holdPlace()
{
    auto* peer = getPeer();

    if (peer == nullptr || placing || holdingPlace || isFullScreen() || isMinimised())
        return;

    const juce::ScopedValueSetter<bool> holding (holdingPlace, true);
    const bool settlingNow = isSettling();
    const auto peerTopLeft = peer->getBounds().getPosition();

    if (getPosition() != heldWindowTopLeft && ! (settlingNow && peerTopLeft == settling.from))
    {
        // Moved for real: this is the place now.
        heldPeerTopLeft = peerTopLeft;
        heldWindowTopLeft = getPosition();
        settling = {};
    }

    // The toolkit put the peer elsewhere: at the window's rounded place, or, while a move of ours
    // is on its way through the window manager, where the native window still was when it read
    // its place back; or it took another size. It goes back to the exact place and the window's
    // size, and the window takes its own units from it.
    if (const auto held = getHeldPeerBounds(); peer->getBounds() != held)
    {
        if (settlingNow)
            --settling.returnsLeft;

        peer->setBounds (held, false);

        if (nativeWindow != nullptr)
            nativeWindow->wakeToolkitIfEventsWait();
    }
}

juce::Point<int> TessivoxWindow::getTopLeftInScreenPixels() const
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();

    if (auto* peer = getPeer())
        return displays.logicalToPhysical (peer->getBounds().getPosition());

    return displays.logicalToPhysical (toPeerUnits (getBounds(), getDesktopScaleFactor()).getPosition());
}

void TessivoxWindow::moved()
{
    juce::DocumentWindow::moved();
    holdPlace();
    updateSizeHints();
}

void TessivoxWindow::mouseDown (const juce::MouseEvent& event)
{
    settling = {};   // the user takes the window: a drag from here on is a real move
    juce::DocumentWindow::mouseDown (event);
}

TessivoxWindow::~TessivoxWindow()
{
    if (settings != nullptr)
    {
        const auto topLeft = getTopLeftInScreenPixels();
        settings->setValue (windowXKey, topLeft.x);
        settings->setValue (windowYKey, topLeft.y);
    }

    pluginHolder->stopPlaying();
    clearContentComponent();
    decoratorConstrainer.setMainContentComponent (nullptr);
    pluginHolder = nullptr;
    nativeWindow = nullptr;
}

juce::Point<int> TessivoxWindow::computePosition (int storedX, int storedY, int w, int h, const juce::Displays& displays)
{
    if (storedX != notSet && storedY != notSet && displays.getDisplayForRect ({ storedX, storedY, w, h }) != nullptr)
        return pullIntoUserArea ({ storedX, storedY, w, h }, displays);

    // Centred on the main display; a window larger than the user area starts at its left or top
    // edge, so that the title bar with its buttons stays on the screen.
    const auto* main = displays.getPrimaryDisplay();
    const auto area = main != nullptr ? main->userArea : juce::Rectangle<int>();
    return { juce::jmax (area.getX(), area.getX() + area.getWidth() / 2 - w / 2),
             juce::jmax (area.getY(), area.getY() + area.getHeight() / 2 - h / 2) };
}

void TessivoxWindow::resized()
{
    // A window of fixed size keeps it, whatever size comes back from the screen: the toolkit
    // rounds between the window's units and the screen's pixels, and a window manager may ask for
    // another size. The editor is never laid out into it. With a peer, the size goes back with the
    // exact place, which a size set in the window's own units would round.
    if (! isResizable() && ! isFullScreen() && ! isMinimised() && ! placing)
    {
        if (const auto fitted = getFittedSize(); fitted != juce::Point<int> (getWidth(), getHeight()))
        {
            holdPlace();

            if (getWidth() != fitted.x || getHeight() != fitted.y)
                setSize (fitted.x, fitted.y);

            return;
        }
    }

    juce::DocumentWindow::resized();

    const auto titleBar = isUsingNativeTitleBar() ? 0 : juce::jmin (titleBarHeight, getHeight() - 4);
    optionsButton.setBounds (getWidth() - 200, 3, 110, titleBar - 4);
    holdPlace();
    updateSizeHints();
}

void TessivoxWindow::closeButtonPressed()
{
    pluginHolder->savePluginState();
    juce::JUCEApplicationBase::quit();
}

void TessivoxWindow::buttonClicked (juce::Button*)
{
    pluginHolder->showAudioSettingsDialog();
}
