#include "standalone/TessivoxWindow.h"

#include "core/LogLine.h"
#include "standalone/NativeWindowWatch.h"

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

// The toolkit's own rounding between the peer's units (the desktop's) and pixels of the screen:
// where it puts the native window for a peer's bounds, and what it takes the peer's bounds to be
// when the X server shows the native window at some pixels.
juce::Rectangle<int> toPixels (juce::Rectangle<int> peerBounds)
{
    return juce::Desktop::getInstance().getDisplays().logicalToPhysical (peerBounds);
}

juce::Rectangle<int> fromPixels (juce::Rectangle<int> pixels)
{
    return juce::Desktop::getInstance().getDisplays().physicalToLogical (pixels);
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

    nativeWindow = std::make_unique<NativeWindowWatch> (*this, [this] (juce::Rectangle<int> shown, bool isNow)
                                                        { nativeWindowPlaced (shown, isNow); });

    auto* content = new MainContentComponent (*this);
    decoratorConstrainer.setMainContentComponent (content);
    setContentOwned (content, true);

    // The stored corner is in pixels of the screen; the window's units depend on the interface size.
    const auto storedX = settings != nullptr ? settings->getIntValue (windowXKey, notSet) : notSet;
    const auto storedY = settings != nullptr ? settings->getIntValue (windowYKey, notSet) : notSet;

    if (storedX != notSet && storedY != notSet)
        placeAt ({ storedX, storedY });
    else
        placeAt (toPixels (toPeerUnits (getBounds().withPosition (computePosition (notSet, notSet, getWidth(), getHeight(),
                                                                                   juce::Desktop::getInstance().getDisplays())),
                                        getDesktopScaleFactor())).getPosition());

    if (auto* editor = pluginHolder->getProcessor()->getActiveEditor())
        setResizable (editor->isResizable(), false);

    updateSizeHints();
    makeDrawingImage();

    // Calls outside the toolkit's own reading of its connection (a draw, a move from a timer) can
    // leave events in its queue that its socket no longer tells of: it is woken for them.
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

void TessivoxWindow::placeAt (juce::Point<int> pixelTopLeft)
{
    const auto scale = getDesktopScaleFactor();
    const auto size = getFittedSize();
    const auto pixelBounds = toPixels (toPeerUnits ({ 0, 0, size.x, size.y }, scale)).withPosition (pixelTopLeft);
    const auto peerTopLeft = fromPixels (pixelBounds).getPosition();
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
            auto pixel = toPixels (onPeer).getPosition();

            if (pulled.x == topLeft.x)
            {
                onPeer.setX (peerTopLeft.x);
                pixel.x = pixelTopLeft.x;
            }

            if (pulled.y == topLeft.y)
            {
                onPeer.setY (peerTopLeft.y);
                pixel.y = pixelTopLeft.y;
            }

            // The peer first, and the window takes its own units from it: set the other way
            // round, the toolkit would put the native window at the window's rounded place on
            // the way.
            settling.from = peer->getBounds().getPosition();
            heldPeerTopLeft = onPeer.getPosition();
            heldPixelTopLeft = pixel;
            peer->setBounds (onPeer, false);
        }

        setBoundsConstrained (bounds);
    }

    if (peer == nullptr)
        return;

    // Where the constrainer moved the window in its own units (or the peer's rounding did, at an
    // interface size below 1), the peer's place there is held instead.
    if (getPosition() != fromPeerUnits (heldPeerTopLeft, scale))
    {
        heldPeerTopLeft = peer->getBounds().getPosition();
        heldPixelTopLeft = toPixels (peer->getBounds()).getPosition();
    }

    heldWindowTopLeft = getPosition();
    settling.until = juce::Time::getMillisecondCounter() + settleMs;
    settling.returnsLeft = maxSettlingReturns;
    returns = {};
    holdPlace();
    putAtHeldPixel();
    updateSizeHints();

    if (nativeWindow != nullptr)
        nativeWindow->sendToolkitsRequests();
}

void TessivoxWindow::parentSizeChanged()
{
    juce::DocumentWindow::parentSizeChanged();

    // The displays changed, or the interface size did (the toolkit then tells every window): the
    // window keeps its corner on the screen and takes its content's size at the new scale. Left
    // to the toolkit, the window would keep its size on the screen and squeeze the editor into it.
    if (auto* peer = getPeer(); peer != nullptr && ! isFullScreen() && ! isMinimised())
        placeAt (getPosition() == heldWindowTopLeft ? heldPixelTopLeft : toPixels (peer->getBounds()).getPosition());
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
        putAtHeldPixel();
    }
}

void TessivoxWindow::timerCallback()
{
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

juce::Rectangle<int> TessivoxWindow::getHeldPixelBounds()
{
    return toPixels (getHeldPeerBounds()).withPosition (heldPixelTopLeft);
}

void TessivoxWindow::nativeWindowPlaced (juce::Rectangle<int> shown, bool isNow)
{
    auto* peer = getPeer();

    if (peer == nullptr || placing || holdingPlace || isFullScreen() || isMinimised())
        return;

    const auto held = getHeldPixelBounds();

    // There already. While the move settles, the window manager may still show places on its way
    // (a frame it reparents the window into is at its own place before it is moved).
    if (shown == held)
        return;

    // Only where the X server shows the window now is acted on: places on the way may be gone
    // already. A window at another place in its own units was moved for real, and hears of that
    // itself; one resized at its place is sized back by `resized`.
    if (! isNow || getPosition() != heldWindowTopLeft || shown.getPosition() == held.getPosition())
        return;

    // The toolkit's own places for the window: its place for the held peer's, and the window's
    // rounded one.
    const auto rounded = getRoundedPeerTopLeft();
    const auto toolkitsPlace = toPixels (getHeldPeerBounds()).getPosition();
    const auto roundedPlace = toPixels (getHeldPeerBounds().withPosition (rounded)).getPosition();

    if (shown.getPosition() != toolkitsPlace && shown.getPosition() != roundedPlace)
    {
        // Elsewhere: a move of ours still on its way, a place on a window manager's way (it can
        // show the window at its frame's place before the frame is there), or a real move, which
        // the window hears of itself unless it was by less than the window's own units: such a
        // one is the place now.
        const auto inWindowUnits = fromPeerUnits (fromPixels (shown).getPosition(), getDesktopScaleFactor());

        if (! isSettling() && shown.withZeroOrigin() == held.withZeroOrigin() && inWindowUnits == heldWindowTopLeft)
        {
            heldPixelTopLeft = shown.getPosition();
            heldPeerTopLeft = fromPixels (shown).getPosition();
        }

        return;
    }

    // At a place of the toolkit's while the window is held elsewhere: the toolkit put it there on
    // its own, unless that is where the native window still was before a move of ours arrived.
    // Someone else's move to exactly that place looks the same, and is undone, as far as
    // `mayReturnToHeldPlace` allows.
    if (isSettling() && rounded == settling.from)
        return;

    if (! mayReturnToHeldPlace())
    {
        leaveWhereTheWindowManagerPutsIt (shown);
        return;
    }

    if (peer->getBounds().getPosition() != heldPeerTopLeft)
        holdPlace();
    else
        nativeWindow->moveTo (heldPixelTopLeft);
}

bool TessivoxWindow::mayReturnToHeldPlace()
{
    if (returns.leftToWindowManager)
        return false;

    const auto now = juce::Time::getMillisecondCounter();

    if (returns.count == 0 || now - returns.since >= returnsPeriodMs)
        returns = { now, 0, false };

    return ++returns.count <= maxReturnsToHeldPlace;
}

void TessivoxWindow::leaveWhereTheWindowManagerPutsIt (juce::Rectangle<int> shown)
{
    // Once, until the window is placed anew or moved for real: a return of ours still on its way
    // lands after this, and the window manager's answer to it is not news.
    if (! returns.leftToWindowManager)
        tessivox::log (leftToWindowManagerLog);

    returns.leftToWindowManager = true;
    heldPixelTopLeft = shown.getPosition();
    heldPeerTopLeft = fromPixels (shown).getPosition();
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
        // Moved for real: this is the place now, to the pixel where the X server shows it, if the
        // toolkit takes that for the peer's place (a window manager's frame can still be on its
        // way: the toolkit can read a place back before the frame is there).
        heldPeerTopLeft = peerTopLeft;
        heldPixelTopLeft = toPixels (peer->getBounds()).getPosition();

        if (const auto shown = nativeWindow != nullptr ? nativeWindow->getShownBounds() : std::nullopt;
            shown.has_value() && fromPixels (*shown).getPosition() == peerTopLeft)
            heldPixelTopLeft = shown->getPosition();

        heldWindowTopLeft = getPosition();
        settling = {};
        returns = {};
    }

    // The toolkit put the peer elsewhere: at the window's rounded place, or, while a move of ours
    // is on its way through the window manager, where the native window still was when it read
    // its place back; or it took another size. It goes back to the held place and the window's
    // size, and the window takes its own units from it.
    if (const auto held = getHeldPeerBounds(); peer->getBounds() != held)
    {
        if (settlingNow)
            --settling.returnsLeft;

        peer->setBounds (held, false);
        putAtHeldPixel();

        if (nativeWindow != nullptr)
            nativeWindow->sendToolkitsRequests();
    }
}

void TessivoxWindow::putAtHeldPixel()
{
    if (auto* peer = getPeer(); peer != nullptr && nativeWindow != nullptr
                                && peer->getBounds().getPosition() == heldPeerTopLeft
                                && toPixels (peer->getBounds()).getPosition() != heldPixelTopLeft)
        nativeWindow->moveTo (heldPixelTopLeft);
}

juce::Point<int> TessivoxWindow::getTopLeftInScreenPixels() const
{
    if (auto* peer = getPeer())
    {
        if (peer->getBounds().getPosition() == heldPeerTopLeft && getPosition() == heldWindowTopLeft)
            return heldPixelTopLeft;

        return toPixels (peer->getBounds()).getPosition();
    }

    return toPixels (toPeerUnits (getBounds(), getDesktopScaleFactor())).getPosition();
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
