#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "standalone/TessivoxPluginHolder.h"

#include <memory>

class NativeWindowWatch;

// The standalone program's one top-level window: the processor's editor as its content, the
// title-bar button "Output Device..." that opens the audio output dialog, and the window's place
// on the screen kept in app.settings. [message thread]
//
// How it holds its place and its size works around the toolkit's X11 windowing of the version
// that NativeWindowWatch.h names.
class TessivoxWindow : public juce::DocumentWindow,
                       private juce::Button::Listener,
                       private juce::Timer
{
public:
    static constexpr const char* windowXKey = "windowX";
    static constexpr const char* windowYKey = "windowY";
    static constexpr int notSet = -100;
    static constexpr int titleBarHeight = 26;

    // A window manager that keeps putting the window back where the toolkit would have it, off the
    // pixel it was put at, is left to do so after this many returns to the pixel within
    // `returnsPeriodMs`, until the window is placed anew or moved; the log says so once.
    static constexpr int maxReturnsToHeldPlace = 10;
    static constexpr juce::uint32 returnsPeriodMs = 5000;
    static constexpr const char* leftToWindowManagerLog
        = "main window, the window manager keeps moving it off its place; left where it is put";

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

    // The window's top-left in pixels of the screen, whatever the interface size and the desktop's
    // scale: what "windowX" and "windowY" keep.
    juce::Point<int> getTopLeftInScreenPixels() const;

private:
    class MainContentComponent;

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

    // Sizes the window to its content and puts its top-left at a pixel of the screen, pulled into
    // the user area as at start. The window's own units are the peer's divided by the interface
    // size, and the peer's are the desktop's, whose scale may make them more than a pixel: neither
    // can name every pixel. The peer is placed at the toolkit's place for that pixel, and the
    // native window at the pixel itself.
    void placeAt (juce::Point<int> pixelTopLeft);

    // Keeps the peer at the place it was put at while the window stays at that place in its own
    // units: the toolkit re-derives the peer's place from the window's rounded one when it makes a
    // new peer or draws into a new image. After a real move the new place is held.
    void holdPlace();

    // The toolkit puts the native window at its own place for the peer's, which at a desktop
    // scale above 1 is not the held pixel: the native window goes on to that pixel.
    void putAtHeldPixel();

    // Where the toolkit puts the peer when it takes its place from the window's own units.
    juce::Point<int> getRoundedPeerTopLeft() const;

    // The peer's bounds at the held place: the window's size in the peer's units.
    juce::Rectangle<int> getHeldPeerBounds();

    // The native window's bounds at the held pixel, in pixels of the screen.
    juce::Rectangle<int> getHeldPixelBounds();

    // The native window was moved or resized, and the X server showed it as `shown` (pixels of
    // the screen), on the way or now: where it was put, the move has arrived; now at a place of the
    // toolkit's own while it is held elsewhere, it goes back; now at another place the toolkit
    // cannot tell from the held one, that is the place.
    void nativeWindowPlaced (juce::Rectangle<int> shown, bool isNow);

    // Whether another return to the held place is allowed: not once a window manager has undone
    // `maxReturnsToHeldPlace` of them within `returnsPeriodMs`, until the window is placed anew or
    // moved for real.
    bool mayReturnToHeldPlace();

    // The window manager keeps the window at `shown`: that is where it stays, and what is held.
    void leaveWhereTheWindowManagerPutsIt (juce::Rectangle<int> shown);

    // For a while after the window is placed (or until a few returns, if the window manager keeps
    // it where it was), the toolkit can read back the place the native window had before, while
    // the move is still on its way through the window manager, also once the X server has shown
    // it at its place (a frame the window is reparented into is elsewhere at first): that is not
    // a move.
    bool isSettling();

    // Has the toolkit make the image it draws the window into now, while the window is not shown:
    // it puts the native window at the window's rounded place when it does. It lets go of the
    // image after a while without drawing, as it always does, and does the same at the next draw,
    // which the held place undoes.
    void makeDrawingImage();

    // The window manager's fixed-size hints at the window's size now (also before it is first
    // shown), held so from then on whoever replaces them.
    void updateSizeHints();

    juce::PropertySet* settings;
    juce::TextButton optionsButton { "Output Device..." };
    DecoratorConstrainer decoratorConstrainer { *this };
    std::unique_ptr<TessivoxPluginHolder> pluginHolder;
    std::unique_ptr<NativeWindowWatch> nativeWindow;
    juce::Point<int> heldPixelTopLeft;                      // the exact place, in pixels of the screen
    juce::Point<int> heldPeerTopLeft, heldWindowTopLeft;   // the peer's and the window's own then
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

    struct Returns
    {
        juce::uint32 since = 0;   // when the first of them was made
        int count = 0;
        bool leftToWindowManager = false;   // no more of them, until the window is placed anew or moved
    };

    Returns returns;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TessivoxWindow)
};
