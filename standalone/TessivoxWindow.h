#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "standalone/TessivoxPluginHolder.h"

#include <memory>

// The standalone program's one top-level window: the processor's editor as its content, the
// title-bar button "Output Device..." that opens the audio output dialog, and the window's place
// on the screen kept in app.settings. [message thread]
class TessivoxWindow : public juce::DocumentWindow,
                       private juce::Button::Listener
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
    void paint (juce::Graphics&) override;
    void closeButtonPressed() override;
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
    class FixedSizeHints;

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

    // The window's own size: the content (the editor as drawn) with the frame and title bar.
    juce::Point<int> getFittedSize();

    // Sizes the window to its content and puts its top-left at a point given in the peer's units
    // (the desktop's at interface size 1), pulled into the user area as at start. The window's
    // own units are those divided by the interface size, which at 1.2 cannot name every pixel:
    // the peer is placed at the exact point.
    void placeAt (juce::Point<int> peerTopLeft);

    // Keeps the peer at the exact point it was put at while the window stays at that point in
    // its own units: the toolkit re-derives the peer's place from the window's rounded one when
    // it makes a new peer or resizes it. After a real move the new place is held.
    void holdPlace();

    // The window manager's fixed-size hints at the window's size now (also before it is first
    // shown), held so from then on whoever replaces them.
    void updateSizeHints();

    juce::PropertySet* settings;
    juce::TextButton optionsButton { "Output Device..." };
    DecoratorConstrainer decoratorConstrainer { *this };
    std::unique_ptr<TessivoxPluginHolder> pluginHolder;
    std::unique_ptr<FixedSizeHints> sizeHints;
    juce::Point<int> heldPeerTopLeft;
    bool holdingPlace = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TessivoxWindow)
};
