#include "standalone/TessivoxWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Tells the window manager the window's size is fixed (minimum = maximum), on a display connection
// of the window's own. The toolkit sets fixed-size hints only for windows with a native title bar,
// and replaces the window's size hints with ones of its own (no minimum or maximum) on every move
// or resize of its native window, including some of its own that the window never hears of (the
// one it makes when it first draws a new native window). The requests of its connection reach the
// X server whenever it flushes them, before or after ours. So the hints are not set once but held:
// the window's WM_NORMAL_HINTS is watched, and whenever anyone changes it and it no longer holds
// the window at its size, it is set again. [message thread]
class TessivoxWindow::FixedSizeHints
{
public:
    explicit FixedSizeHints (juce::Component& windowIn) : window (windowIn), display (XOpenDisplay (nullptr))
    {
        if (display == nullptr)
            return;

        normalHints = XInternAtom (display, "WM_NORMAL_HINTS", False);
        juce::LinuxEventLoop::registerFdCallback (ConnectionNumber (display), [this] (int) { handleEvents(); });
    }

    ~FixedSizeHints()
    {
        if (display == nullptr)
            return;

        juce::LinuxEventLoop::unregisterFdCallback (ConnectionNumber (display));
        XCloseDisplay (display);
    }

    // Sets the hints if they do not hold the window at its size now, and from now on keeps them so
    // for the window's current native window.
    void hold()
    {
        auto* peer = window.getPeer();

        if (display == nullptr || peer == nullptr)
            return;

        const auto handle = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();

        if (handle != watched)
        {
            // Watched before it is read: a change after the read is reported.
            watched = handle;
            XSelectInput (display, watched, PropertyChangeMask);
        }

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

private:
    bool holdsSize (int width, int height) const
    {
        XSizeHints hints {};
        long supplied = 0;

        return XGetWMNormalHints (display, watched, &hints, &supplied) != 0
            && (hints.flags & (PMinSize | PMaxSize)) == (PMinSize | PMaxSize)
            && hints.min_width == width && hints.max_width == width
            && hints.min_height == height && hints.max_height == height;
    }

    // The connection has something to read: the hints were changed (by the toolkit, or by us).
    void handleEvents()
    {
        do
        {
            bool hintsChanged = false;

            while (XPending (display) > 0)
            {
                XEvent event;
                XNextEvent (display, &event);

                if (event.type == PropertyNotify && event.xproperty.window == watched && event.xproperty.atom == normalHints)
                    hintsChanged = true;
            }

            if (hintsChanged)
                hold();
        }
        // Xlib may have read in events behind the reply that hold() waited for: the connection
        // then has nothing more to read, and they would wait for the next change.
        while (XEventsQueued (display, QueuedAlready) > 0);
    }

    juce::Component& window;
    Display* display;
    Atom normalHints = None;
    ::Window watched = 0;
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
}

void TessivoxWindow::updateSizeHints()
{
    if (isResizable())
        return;

    if (sizeHints == nullptr)
        sizeHints = std::make_unique<FixedSizeHints> (*this);

    sizeHints->hold();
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

    setBoundsConstrained (bounds);

    if (auto* peer = getPeer())
    {
        // Exact on each axis the window was not pulled along.
        auto onPeer = toPeerUnits (getBounds(), scale);

        if (pulled.x == topLeft.x)
            onPeer.setX (peerTopLeft.x);

        if (pulled.y == topLeft.y)
            onPeer.setY (peerTopLeft.y);

        // Also when the window's bounds stayed the same in its own units: a new interface size
        // changes the peer's.
        peer->setBounds (onPeer, false);
        heldPeerTopLeft = onPeer.getPosition();
    }

    updateSizeHints();
}

void TessivoxWindow::parentSizeChanged()
{
    juce::DocumentWindow::parentSizeChanged();

    // The displays changed, or the interface size did (the toolkit then tells every window): the
    // window keeps its corner on the screen and takes its content's size at the new scale. Left
    // to the toolkit, the window would keep its size on the screen and squeeze the editor into it.
    if (auto* peer = getPeer(); peer != nullptr && ! isFullScreen() && ! isMinimised())
        placeAt (peer->getBounds().getPosition());
}

void TessivoxWindow::parentHierarchyChanged()
{
    juce::DocumentWindow::parentHierarchyChanged();
    holdPlace();   // a new peer takes its place from the window's rounded one

    if (sizeHints != nullptr)
        sizeHints->hold();   // a new native window has no hints of ours
}

void TessivoxWindow::paint (juce::Graphics& g)
{
    juce::DocumentWindow::paint (g);

    // The toolkit puts a new peer back at the window's rounded place when it first draws it.
    if (auto* peer = getPeer(); peer != nullptr && peer->getBounds().getPosition() != heldPeerTopLeft)
        juce::MessageManager::callAsync ([window = juce::Component::SafePointer<TessivoxWindow> (this)]
                                         {
                                             if (window != nullptr)
                                                 window->holdPlace();
                                         });
}

void TessivoxWindow::holdPlace()
{
    auto* peer = getPeer();

    if (peer == nullptr || holdingPlace)
        return;

    const juce::ScopedValueSetter<bool> holding (holdingPlace, true);
    const auto peerBounds = peer->getBounds();

    if (fromPeerUnits (heldPeerTopLeft, getDesktopScaleFactor()) != getPosition())
        heldPeerTopLeft = peerBounds.getPosition();   // moved for real: this is the place now
    else if (peerBounds.getPosition() != heldPeerTopLeft)
        peer->setBounds (peerBounds.withPosition (heldPeerTopLeft), false);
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
    sizeHints = nullptr;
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
    // another size. The editor is never laid out into it.
    if (! isResizable() && ! isFullScreen() && ! isMinimised())
    {
        if (const auto fitted = getFittedSize(); fitted != juce::Point<int> (getWidth(), getHeight()))
        {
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
