#include "standalone/TessivoxWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Tells the window manager the window's size is fixed (minimum = maximum). The toolkit does so only
// for windows with a native title bar, and replaces the window's size hints on every move, so the
// hints follow each move a moment later (once the toolkit's own requests have gone out), on a
// display connection of the window's own.
class TessivoxWindow::FixedSizeHints : private juce::Timer
{
public:
    explicit FixedSizeHints (juce::Component& windowIn) : window (windowIn), display (XOpenDisplay (nullptr)) {}

    ~FixedSizeHints() override
    {
        stopTimer();

        if (display != nullptr)
            XCloseDisplay (display);
    }

    // After a move: once the toolkit has settled the window's place.
    void update() { startTimer (50); }

    // At once, so that the window is never mapped without its fixed size.
    void applyNow()
    {
        stopTimer();
        apply();
    }

private:
    void timerCallback() override { applyNow(); }

    void apply()
    {
        auto* peer = window.getPeer();

        if (display == nullptr || peer == nullptr)
            return;

        if (auto* hints = XAllocSizeHints())
        {
            const auto scale = peer->getPlatformScaleFactor();
            const auto bounds = (window.getScreenBounds().toDouble() * scale).toNearestInt();
            hints->x = bounds.getX();
            hints->y = bounds.getY();
            hints->width = hints->min_width = hints->max_width = bounds.getWidth();
            hints->height = hints->min_height = hints->max_height = bounds.getHeight();
            hints->flags = USPosition | USSize | PMinSize | PMaxSize;
            XSetWMNormalHints (display, (::Window) (juce::pointer_sized_uint) peer->getNativeHandle(), hints);
            XFree (hints);
            XFlush (display);
        }
    }

    juce::Component& window;
    Display* display;
};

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

    const auto storedX = settings != nullptr ? settings->getIntValue (windowXKey, notSet) : notSet;
    const auto storedY = settings != nullptr ? settings->getIntValue (windowYKey, notSet) : notSet;
    const auto position = computePosition (storedX, storedY, getWidth(), getHeight(),
                                           juce::Desktop::getInstance().getDisplays());
    setBoundsConstrained (getBounds().withPosition (position));

    if (auto* editor = pluginHolder->getProcessor()->getActiveEditor())
        setResizable (editor->isResizable(), false);

    updateSizeHints (true);
}

void TessivoxWindow::updateSizeHints (bool now)
{
    if (isResizable())
        return;

    if (sizeHints == nullptr)
        sizeHints = std::make_unique<FixedSizeHints> (*this);

    if (now)
        sizeHints->applyNow();
    else
        sizeHints->update();
}

void TessivoxWindow::moved()
{
    juce::DocumentWindow::moved();
    updateSizeHints (false);
}

TessivoxWindow::~TessivoxWindow()
{
    if (settings != nullptr)
    {
        settings->setValue (windowXKey, getX());
        settings->setValue (windowYKey, getY());
    }

    pluginHolder->stopPlaying();
    clearContentComponent();
    decoratorConstrainer.setMainContentComponent (nullptr);
    pluginHolder = nullptr;
    sizeHints = nullptr;
}

juce::Point<int> TessivoxWindow::computePosition (int storedX, int storedY, int w, int h, const juce::Displays& displays)
{
    if (storedX != notSet && storedY != notSet)
    {
        if (const auto* display = displays.getDisplayForRect ({ storedX, storedY, w, h }))
        {
            const auto area = display->userArea;
            return { juce::jlimit (area.getX(), juce::jmax (area.getX(), area.getRight() - w), storedX),
                     juce::jlimit (area.getY(), juce::jmax (area.getY(), area.getBottom() - h), storedY) };
        }
    }

    // Centred on the main display; a window larger than the user area starts at its left or top
    // edge, so that the title bar with its buttons stays on the screen.
    const auto* main = displays.getPrimaryDisplay();
    const auto area = main != nullptr ? main->userArea : juce::Rectangle<int>();
    return { juce::jmax (area.getX(), area.getX() + area.getWidth() / 2 - w / 2),
             juce::jmax (area.getY(), area.getY() + area.getHeight() / 2 - h / 2) };
}

void TessivoxWindow::resized()
{
    juce::DocumentWindow::resized();

    const auto titleBar = isUsingNativeTitleBar() ? 0 : juce::jmin (titleBarHeight, getHeight() - 4);
    optionsButton.setBounds (getWidth() - 200, 3, 110, titleBar - 4);
    updateSizeHints (false);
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
