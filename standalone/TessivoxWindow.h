#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "standalone/TessivoxPluginHolder.h"

#include <memory>

// The standalone program's one top-level window: the processor's editor as its content, the
// title-bar button "Output Device..." that opens the audio output dialog, and the window's place
// on the screen kept in app.settings. [message thread]
class TessivoxWindow : public juce::DocumentWindow,
                       private juce::Button::Listener,
                       private juce::Timer
{
public:
    static constexpr const char* windowXKey = "windowX";
    static constexpr const char* windowYKey = "windowY";
    static constexpr int notSet = -100;
    static constexpr int titleBarHeight = 26;

    // `settings` is not owned and may be null; a device manager may be handed in (tests).
    TessivoxWindow (const juce::String& title, juce::Colour backgroundColour, juce::PropertySet* settings,
                    const juce::String& preferredDefaultDeviceName,
                    const juce::Array<TessivoxPluginHolder::PluginInOuts>& channelConfiguration,
                    std::unique_ptr<juce::AudioDeviceManager> deviceManager = nullptr);
    ~TessivoxWindow() override;

    void resized() override;
    void moved() override;
    void parentSizeChanged() override;
    void parentHierarchyChanged() override;
    void closeButtonPressed() override;
    void mouseDown (const juce::MouseEvent&) override;
    TessivoxPluginHolder& getPluginHolder() noexcept { return *pluginHolder; }
    juce::TextButton& getOptionsButton() noexcept { return optionsButton; }

    // Where a window of size (w, h) goes: the stored top-left pulled into the user area of the
    // display that holds most of it, or, with nothing stored, centred on the main display. A
    // window larger than the user area goes to its left or top edge. In the window's own units.
    static juce::Point<int> computePosition (int storedX, int storedY, int w, int h, const juce::Displays&);

    // The window's top-left in pixels of the screen, whatever the interface size: what
    // "windowX" and "windowY" keep.
    juce::Point<int> getTopLeftInScreenPixels() const;

private:
    class MainContentComponent;
    class NativeWindowWatch;

    // The window's constrainer: the editor's own, with the window's frame and title bar around it.
    // The border is taken off the requested bounds, the editor's constrainer checks the rest, the
    // border is added back; the requested position stays and an edge not being dragged stays put.
    class DecoratorConstrainer : public juce::ComponentBoundsConstrainer
    {
    public:
        explicit DecoratorConstrainer (TessivoxWindow& windowIn) : window (windowIn) {}

        juce::ComponentBoundsConstrainer* getWrappedConstrainer() const;
        juce::BorderSize<int> getAdditionalBorder() const;

        void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                          const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                          bool isStretchingBottom, bool isStretchingRight) override;
        void setMainContentComponent (MainContentComponent* content) noexcept { contentComponent = content; }

    private:
        TessivoxWindow& window;
        MainContentComponent* contentComponent = nullptr;
    };

    void buttonClicked (juce::Button*) override;
    void timerCallback() override;

    // The window's own size: the content (the editor as drawn) with the frame and title bar.
    juce::Point<int> getFittedSize();

    // Sizes the window to its content and puts its top-left at a point given in the peer's units
    // (the desktop's at interface size 1), pulled into the user area as at start. The window's
    // own units are those divided by the interface size, which at 1.2 cannot name every pixel:
    // the peer is placed at the exact point.
    void placeAt (juce::Point<int> peerTopLeft);

    // Keeps the peer at the exact point it was put at while the window stays at that point in
    // its own units: the toolkit re-derives the peer's place from the window's rounded one when
    // it makes a new peer or draws into a new image. After a real move the new place is held.
    void holdPlace();

    // Where the toolkit puts the peer when it takes its place from the window's own units.
    juce::Point<int> getRoundedPeerTopLeft() const;

    // The peer's bounds at the held place: the window's size in the peer's units.
    juce::Rectangle<int> getHeldPeerBounds();

    // The native window was moved or resized, and the X server shows it as `shown` (pixels of the
    // screen): where it was put, the move has arrived; at the window's rounded place while it is
    // held elsewhere, it goes back.
    void nativeWindowPlaced (juce::Rectangle<int> shown);

    // After the window is placed, until the X server shows it there (or for a while, or a few
    // returns, if the window manager keeps it where it was), the toolkit can read back the place
    // the native window had before, while the move is still on its way through the window
    // manager: that is not a move.
    bool isSettling();

    // Has the toolkit make the image it draws the window into now, while the window is not shown:
    // it puts the native window at the window's rounded place when it does.
    void makeDrawingImage();

    // The window manager's fixed-size hints at the window's size now (also before it is first
    // shown), held so from then on whoever replaces them.
    void updateSizeHints();

    juce::PropertySet* settings;
    juce::TextButton optionsButton { "Output Device..." };
    DecoratorConstrainer decoratorConstrainer { *this };
    std::unique_ptr<TessivoxPluginHolder> pluginHolder;
    std::unique_ptr<NativeWindowWatch> nativeWindow;
    juce::Point<int> heldPeerTopLeft, heldWindowTopLeft;   // the exact place, and the window's own then
    bool holdingPlace = false, placing = false;

    static constexpr juce::uint32 settleMs = 2000;
    static constexpr int maxSettlingReturns = 16;

    struct Settling
    {
        juce::uint32 until = 0;
        int returnsLeft = 0;
        juce::Point<int> from;   // the peer's place before the move
    };

    Settling settling;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TessivoxWindow)
};
