#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The look of the whole user interface: a dark grey scheme, Arial (or its metric twin where the
// machine has no Arial) as the default face, text buttons and combo boxes drawn from the two
// embedded button faces, picture thumbs on linear sliders, flat tabs, and a few changed fonts and
// layouts. Everything not overridden here is the toolkit's V4 look with these colours.
//
// The editor owns one for its life and installs it as the default and as its own before its pages
// are built, which inherit it; it must outlive every component that draws with it. [message thread]
class MyLookAndFeel : public juce::LookAndFeel_V4
{
public:
    MyLookAndFeel();
    ~MyLookAndFeel() override;

    // "Arial" when the machine has it, else the first of its metric-compatible stand-ins that is
    // installed ("Liberation Sans", "Arimo"), else "Arial" all the same.
    static juce::String chooseSansSerifFace();

    // The chosen face for fonts of the default sans-serif face, the toolkit's answer for others.
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    //==============================================================================
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;

    void drawImageButton (juce::Graphics&, juce::Image*, int imageX, int imageY, int imageW, int imageH,
                          const juce::Colour& overlayColour, float imageOpacity, juce::ImageButton&) override;

    void layoutFileBrowserComponent (juce::FileBrowserComponent&, juce::DirectoryContentsDisplayComponent*,
                                     juce::FilePreviewComponent*, juce::ComboBox* currentPathBox,
                                     juce::TextEditor* filenameBox, juce::Button* goUpButton) override;

    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                          const juce::String& button1, const juce::String& button2,
                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override;
    juce::Font getAlertWindowFont() override;

    juce::Font getPopupMenuFont() override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    void drawComboBoxTextWhenNothingSelected (juce::Graphics&, juce::ComboBox&, juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                     float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                                     juce::Slider&) override;
    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;

    // The flat tab: the front tab filled with its tab colour, the caption in the bar's text colour
    // (else the look and feel's, else one contrasting with the tab). Other looks draw their tabs
    // with it too.
    static void drawFlatTab (juce::LookAndFeel& lookAndFeel, juce::TabBarButton&, juce::Graphics&);
    void drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int, int) override {}

    void drawProgressBar (juce::Graphics&, juce::ProgressBar&, int width, int height, double progress,
                          const juce::String& textToShow) override;

    // The thumb size of the orientation last laid out or drawn.
    float getThumbWidth() const noexcept { return thumbWidth; }
    float getThumbHeight() const noexcept { return thumbHeight; }

private:
    void setThumbSizeFor (juce::Slider::SliderStyle style) noexcept;
    static juce::TextLayout makeTabTextLayout (juce::TabBarButton&, float width, juce::Colour colour);

    float thumbWidth = 18.0f;
    float thumbHeight = 38.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyLookAndFeel)
};
