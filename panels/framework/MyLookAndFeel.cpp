/*
 * Gives JUCE widgets a dark look: image faces for buttons, combo boxes and slider thumbs, plus one
 * chosen sans-serif face for text that asks for the default font. The constructor sets the colours
 * and, if needed, flushes the toolkit's typeface cache; after that JUCE calls the draw and layout
 * methods as widgets paint or resize. For sliders, getSliderLayout decides the area that
 * drawLinearSlider later receives, so the margins in one and the pixel offsets in the other must
 * change together. The thumb size is held on the look rather than on a slider, so a slider method
 * sets it for its own style before using it.
 */
#include "panels/framework/MyLookAndFeel.h"

#include "panels/framework/ProjectImages.h"

using namespace juce;

namespace
{
// Bar styles count as horizontal or vertical too, so code that treats bars differently has to test
// isBarStyle first, as getSliderLayout and drawLinearSlider do. Rotary and inc/dec styles match
// neither direction.
bool isHorizontalStyle (Slider::SliderStyle style) noexcept
{
    return style == Slider::LinearHorizontal || style == Slider::LinearBar || style == Slider::TwoValueHorizontal
        || style == Slider::ThreeValueHorizontal;
}

bool isVerticalStyle (Slider::SliderStyle style) noexcept
{
    return style == Slider::LinearVertical || style == Slider::LinearBarVertical || style == Slider::TwoValueVertical
        || style == Slider::ThreeValueVertical;
}

bool isBarStyle (Slider::SliderStyle style) noexcept
{
    return style == Slider::LinearBar || style == Slider::LinearBarVertical;
}

// Fills the area without keeping the image's proportions. An image that is not valid draws
// nothing, so the widget simply has no face.
void drawStretched (Graphics& g, const Image& image, Rectangle<float> area)
{
    if (image.isValid())
        g.drawImage (image, area, RectanglePlacement::stretchToFit);
}

// True when the toolkit's process-wide cache of resolved faces gives `family` for the default
// sans-serif face in the styles the program draws with. Asking fills an empty entry through the
// current default look, which then answers for what that look would resolve.
bool resolvedDefaultFacesAre (const String& family)
{
    // A style without any face counts as a mismatch, so the answer is true only when plain, bold
    // and italic all resolve to the family.
    for (auto style : { Font::plain, Font::bold, Font::italic })
        if (auto face = Font (Font::getDefaultSansSerifFontName(), 12.0f, style).getTypefacePtr();
            face == nullptr || face->getName() != family)
            return false;

    return true;
}
} // namespace

MyLookAndFeel::MyLookAndFeel()
{
    setColour (PopupMenu::backgroundColourId, Colour (0xFF222222));
    setColour (PopupMenu::highlightedBackgroundColourId, Colour (0xFF000000));
    setColour (ScrollBar::thumbColourId, Colour (0x80E56728));
    setColour (ComboBox::backgroundColourId, Colour (0xFF222222));
    // Both button colours are fully transparent; the visible face is the image drawn by
    // drawButtonBackground, which ignores the colour handed to it.
    setColour (TextButton::buttonColourId, Colour (0x00000000));
    setColour (TextButton::buttonOnColourId, Colour (0x00000000));
    setColour (TooltipWindow::backgroundColourId, Colour (0xFFFFFFE0));
    setColour (TooltipWindow::textColourId, Colour (0xFF000000));
    setColour (AlertWindow::backgroundColourId, Colour (0xFF222222));
    setColour (ResizableWindow::backgroundColourId, Colour (0xFF222222));
    setColour (FileBrowserComponent::currentPathBoxBackgroundColourId, Colour (0xFF222222));
    setColour (FileBrowserComponent::filenameBoxBackgroundColourId, Colour (0xFFFFFFFF));
    setColour (FileBrowserComponent::filenameBoxTextColourId, Colour (0xFF000000));
    setColour (ListBox::backgroundColourId, Colour (0xFF222222));
    // The alpha 0xB2 is 178 of 255, so list text is white at about 70 % over the dark background.
    setColour (ListBox::textColourId, Colour (0xB2FFFFFF));
    setColour (DirectoryContentsDisplayComponent::highlightColourId, Colour (0xFF808080));
    setColour (DirectoryContentsDisplayComponent::textColourId, Colour (0xB2FFFFFF));
    setColour (Slider::trackColourId, Colour (0xFF171717));
    setColour (Slider::backgroundColourId, Colour (0x00000000));
    setColour (ProgressBar::foregroundColourId, Colour (0xFF90EE90));
    setColour (ProgressBar::backgroundColourId, Colour (0xFF161616));

    // Every font asking for the default sans-serif face gets the chosen one (getTypefaceForFont).
    // The faces the toolkit resolved before are dropped only when they are other faces: dropping
    // them drops every loaded glyph with them, which each editor opened would then load again.
    if (! resolvedDefaultFacesAre (chooseSansSerifFace()))
        Typeface::clearTypefaceCache();
}

MyLookAndFeel::~MyLookAndFeel() = default;

String MyLookAndFeel::chooseSansSerifFace()
{
    // The toolkit matches family names exactly on Linux: a face the machine lacks renders no text.
    static const String chosen = []
    {
        // The search runs once, on the first call, and the result is kept for the life of the
        // process; a font installed later is not noticed until a restart.
        const auto installed = Font::findAllTypefaceNames();

        // The first installed name wins: with both Liberation Sans and Arimo present but no Arial,
        // the result is "Liberation Sans".
        for (auto* name : { "Arial", "Liberation Sans", "Arimo" })
            if (installed.contains (name))
                return String (name);

        return String ("Arial");
    }();

    return chosen;
}

Typeface::Ptr MyLookAndFeel::getTypefaceForFont (const Font& font)
{
    // A font that names a real family is left to the base class; only the toolkit's placeholder
    // name for the default sans-serif face is replaced.
    if (font.getTypefaceName() != Font::getDefaultSansSerifFontName())
        return LookAndFeel_V4::getTypefaceForFont (font);

    // Working on a copy keeps the requested style, such as bold, and leaves the caller's font
    // untouched; only the family name changes.
    Font chosen (font);
    chosen.setTypefaceName (chooseSansSerifFace());
    return Typeface::createSystemTypefaceFor (chosen);
}

//==============================================================================
void MyLookAndFeel::drawButtonBackground (Graphics& g, Button& button, const Colour&, bool, bool down)
{
    // Only the pressed state selects the other image. Hover and toggle state are not consulted, so
    // a button that is toggled on but not held down shows the normal face.
    drawStretched (g, down ? projectImages::buttonFacePressed() : projectImages::buttonFaceNormal(),
                   button.getLocalBounds().toFloat());
}

Font MyLookAndFeel::getTextButtonFont (TextButton& button, int)
{
    // The one-character labels "+" and "-" get a larger font; the comparison is exact, so a label
    // such as "+ " with a space stays at 14.
    const auto text = button.getButtonText();
    return Font (text == "+" || text == "-" ? 18.0f : 14.0f);
}

void MyLookAndFeel::drawToggleButton (Graphics& g, ToggleButton& button, bool, bool)
{
    // The tick box scales with the height up to a limit and is centred vertically. For a height of
    // 16, s is 12, t is 13.2 and y is 1.4; from a height of 20 upwards s stays at 15 and the box
    // at 16.5.
    const auto h = (float) button.getHeight();
    const auto w = (float) button.getWidth();
    const auto s = jmin (15.0f, 0.75f * h);
    const auto t = 1.1f * s;
    const auto y = (h - t) * 0.5f;
    const bool on = button.getToggleState();

    // The face is inset by one pixel on each side, which leaves room for the outline drawn around
    // it. The jmax guards keep the size from going negative on a very low button.
    drawStretched (g, on ? projectImages::buttonFacePressed() : projectImages::buttonFaceNormal(),
                   { 5.0f, y + 1.0f, jmax (0.0f, t - 2.0f), jmax (0.0f, t - 2.0f) });

    g.setColour (button.findColour (ToggleButton::tickDisabledColourId));
    g.drawRoundedRectangle (4.0f, y, t, t, 4.0f, 1.0f);

    if (on)
    {
        g.setColour (button.findColour (ToggleButton::tickColourId));
        const auto tick = getTickShape (0.75f);
        // The tick is stretched into its box without keeping proportions. With t below 10 the
        // target height becomes 0 rather than negative.
        g.fillPath (tick, tick.getTransformToScaleToFit (8.0f, y + 5.0f, jmax (0.0f, t - 8.0f), jmax (0.0f, t - 10.0f),
                                                         false));
    }

    g.setColour (button.findColour (ToggleButton::textColourId));
    g.setFont (14.0f);

    // This has to follow setColour, which would otherwise bring back the full alpha. Only the text
    // drawn below is dimmed; the box and the tick are already painted at full strength.
    if (! button.isEnabled())
        g.setOpacity (0.5f);

    // The text starts 12 pixels after the rounded box size and stops 2 pixels before the right
    // edge. With t at 13.2 and a width of 100, it starts at 25 and is 73 wide; a button too narrow
    // for this gets a text width of 0.
    const auto r = (int) std::nearbyint (t);
    g.drawFittedText (button.getButtonText(),
                      Rectangle<int> (r + 12, 0, jmax (0, jmax (0, (int) w - r - 12) - 2), (int) h),
                      Justification::centredLeft, 10);
}

void MyLookAndFeel::drawImageButton (Graphics& g, Image* image, int imageX, int imageY, int imageW, int imageH,
                                     const Colour& overlayColour, float imageOpacity, ImageButton& button)
{
    if (image == nullptr || ! image->isValid())
        return;

    // The halving reaches the first pass below only; an overlay colour is painted with its own
    // alpha whether or not the button is enabled.
    if (! button.isEnabled())
        imageOpacity *= 0.5f;

    const auto area = Rectangle<int> (imageX, imageY, imageW, imageH).toFloat();

    // An opaque overlay would cover every pixel of the image, so the normal pass is skipped then.
    if (! overlayColour.isOpaque())
    {
        g.setOpacity (imageOpacity);
        g.drawImage (*image, area, RectanglePlacement::stretchToFit, false);
    }

    // With the last argument true, the image serves as a mask: its alpha channel is filled with
    // the overlay colour. A half-transparent overlay therefore runs both passes and tints the
    // picture, while a fully transparent one leaves it plain.
    if (! overlayColour.isTransparent())
    {
        g.setColour (overlayColour);
        g.drawImage (*image, area, RectanglePlacement::stretchToFit, true);
    }
}

//==============================================================================
void MyLookAndFeel::layoutFileBrowserComponent (FileBrowserComponent& browser,
                                                DirectoryContentsDisplayComponent* fileList,
                                                FilePreviewComponent* preview, ComboBox* currentPathBox,
                                                TextEditor* filenameBox, Button* goUpButton)
{
    constexpr int rowHeight = 28;
    constexpr int buttonWidth = 50;

    // Each removeFrom call shrinks the rectangle it is called on, so the order sets who gets the
    // space: both rows are cut off first, and the preview and the list share what remains in b.
    auto b = browser.getLocalBounds().reduced (20, 5);
    auto top = b.removeFromTop (rowHeight);
    auto bottom = b.removeFromBottom (rowHeight);

    // In a browser 400 wide, the row is 360 after the margins: the path box takes 310 and the
    // go-up button gets 44 after the gap of 6. Without a path box the button receives the whole
    // row less the gap.
    if (currentPathBox != nullptr)
        currentPathBox->setBounds (top.removeFromLeft (top.getWidth() - buttonWidth));

    top.removeFromLeft (6);

    if (goUpButton != nullptr)
        goUpButton->setBounds (top);

    bottom.removeFromLeft (20);

    if (filenameBox != nullptr)
        filenameBox->setBounds (bottom);

    // The preview must take its right-hand third before the list is placed, because the list fills
    // the rest of b.
    if (preview != nullptr)
        preview->setBounds (b.removeFromRight (b.getWidth() / 3));

    // The list interface is not itself a Component, hence the cross-cast. It gives null for a null
    // list too, so one test covers both cases.
    if (auto* list = dynamic_cast<Component*> (fileList))
        list->setBounds (b.reduced (0, 10));
}

AlertWindow* MyLookAndFeel::createAlertWindow (const String& title, const String& message, const String& button1,
                                               const String& button2, const String& button3,
                                               MessageBoxIconType iconType, int numButtons,
                                               Component* associatedComponent)
{
    // The base class builds and arranges the window; the loop below then resizes its text buttons
    // and leaves each at the position the base gave it.
    auto* window = LookAndFeel_V4::createAlertWindow (title, message, button1, button2, button3, iconType, numButtons,
                                                      associatedComponent);

    for (auto* child : window->getChildren())
    {
        if (auto* button = dynamic_cast<TextButton*> (child))
        {
            // The width is measured with the font that will draw the label, plus 16 pixels on each
            // side: a text 40 pixels wide gives a button of 72. The 32 passed as height has no
            // effect on the font chosen.
            const auto width = getTextButtonFont (*button, 32).getStringWidth (button->getButtonText()) + 32;
            button->setBounds (button->getX(), button->getY(), width, 32);
        }
    }

    return window;
}

Font MyLookAndFeel::getAlertWindowFont() { return Font (11.0f); }
Font MyLookAndFeel::getPopupMenuFont() { return Font (14.0f); }
Font MyLookAndFeel::getComboBoxFont (ComboBox&) { return Font (14.0f); }

//==============================================================================
void MyLookAndFeel::drawComboBox (Graphics& g, int, int, bool isButtonDown, int, int, int, int, ComboBox& box)
{
    // The button rectangle passed by the toolkit is ignored; the arrow is placed from the box's
    // right edge instead.
    const auto W = (float) box.getWidth();

    drawStretched (g, isButtonDown ? projectImages::buttonFacePressed() : projectImages::buttonFaceNormal(),
                   box.getLocalBounds().toFloat());

    g.setColour (box.isEnabled() ? Colour (0xFFFFFFFF) : Colour (0x80FFFFFF));

    // The arrow points up while the popup is open and down otherwise. Its tip lies 20 pixels from
    // the right edge, so a box 120 wide has it at x = 100; the vertical positions are fixed and do
    // not follow the box height.
    if (box.isPopupActive())
    {
        g.drawLine (W - 25.0f, 18.0f, W - 20.0f, 13.0f, 2.0f);
        g.drawLine (W - 20.0f, 13.0f, W - 15.0f, 18.0f, 2.0f);
    }
    else
    {
        g.drawLine (W - 25.0f, 13.0f, W - 20.0f, 18.0f, 2.0f);
        g.drawLine (W - 20.0f, 18.0f, W - 15.0f, 13.0f, 2.0f);
    }
}

void MyLookAndFeel::positionComboBoxText (ComboBox& box, Label& label)
{
    // The label ends 23 pixels before the right edge, so a change to the arrow's position in
    // drawComboBox needs a matching change here.
    label.setBounds (7, 1, box.getWidth() - 30, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

void MyLookAndFeel::drawComboBoxTextWhenNothingSelected (Graphics& g, ComboBox& box, Label& label)
{
    // The colour comes from this look and not from the box, so a text colour set on a single box
    // does not reach its placeholder text.
    const auto colour = findColour (ComboBox::textColourId);
    g.setColour (colour.withMultipliedAlpha (0.5f));

    const auto font = label.getLookAndFeel().getLabelFont (label);
    g.setFont (font);

    const auto border = getLabelBorderSize (label);
    const auto area = Rectangle<int> (border.getLeft() + 12, border.getTop(),
                                      label.getWidth() - border.getLeft() - border.getRight(),
                                      label.getHeight() - border.getTop() - border.getBottom());

    // As many lines are allowed as fit the height, but at least one: an area 40 high with a font
    // height of 14 allows two.
    g.drawFittedText (box.getTextWhenNothingSelected(), area, label.getJustificationType(),
                      jmax (1, (int) ((float) area.getHeight() / font.getHeight())), label.getMinimumHorizontalScale());
}

//==============================================================================
void MyLookAndFeel::setThumbSizeFor (Slider::SliderStyle style) noexcept
{
    // A style that is neither horizontal nor vertical leaves the size of the previous call in
    // place, so callers must not rely on it for such a style.
    if (isHorizontalStyle (style))
    {
        thumbWidth = 30.0f;
        thumbHeight = 12.0f;
    }
    else if (isVerticalStyle (style))
    {
        thumbWidth = 18.0f;
        thumbHeight = 38.0f;
    }
}

void MyLookAndFeel::drawLinearSlider (Graphics& g, int x, int y, int width, int height, float sliderPos,
                                      float minSliderPos, float maxSliderPos, Slider::SliderStyle style, Slider& slider)
{
    g.fillAll (slider.findColour (Slider::backgroundColourId));

    // The track goes first so that the thumb lies on top of it. Bar styles have no thumb and are
    // drawn by the rest of this method.
    if (! isBarStyle (style))
    {
        drawLinearSliderBackground (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    // A vertical bar grows from the value position down to the bottom. The extra 1 makes up for
    // the one-pixel inset from getSliderLayout: in a slider 100 high, y is 1 and height is 98, so
    // a position of 40 gives a bar 59 high that ends at 99, the bottom of the inset area.
    const auto vertical = style == Slider::LinearBarVertical;
    const auto bar = vertical ? Rectangle<float> ((float) x, sliderPos, (float) width, 1.0f + (float) height - sliderPos)
                              : Rectangle<float> ((float) x, (float) y, sliderPos - (float) x, (float) height);
    const auto base = slider.findColour (Slider::thumbColourId)
                          .withMultipliedSaturation (slider.isEnabled() ? 1.0f : 0.5f)
                          .withMultipliedAlpha (0.8f);

    g.setGradientFill (ColourGradient::vertical (base.brighter (0.08f), 0.0f, base.darker (0.08f), (float) height));
    g.fillRect (bar);

    // A darker line one pixel thick marks the value at the moving end of the bar.
    g.setColour (base.darker (0.2f));

    if (vertical)
        g.fillRect ((float) x, sliderPos, (float) width, 1.0f);
    else
        g.fillRect (sliderPos, (float) y, 1.0f, (float) height);
}

void MyLookAndFeel::drawLinearSliderBackground (Graphics& g, int x, int y, int width, int height, float, float, float,
                                                Slider::SliderStyle style, Slider& slider)
{
    setThumbSizeFor (style);

    // The track is sized from the thumb: 9 and 6 for a horizontal slider, 5.4 and 19 for a
    // vertical one.
    const auto a = 0.3f * thumbWidth;
    const auto b = 0.5f * thumbHeight;
    const auto track = slider.findColour (Slider::trackColourId);
    const auto c1 = track.overlaidWith (Colour (slider.isEnabled() ? 0x13000000u : 0x09000000u));
    const auto c2 = track.overlaidWith (Colour (0x06000000u));

    Path path;

    if (isHorizontalStyle (style))
    {
        // The groove is 6 pixels high, centred, and reaches 4.5 pixels past the slider area at
        // each end.
        const Rectangle<float> area ((float) x - 0.5f * a, (float) y + 0.5f * (float) height - 0.5f * b, (float) width + a, b);
        path.addRoundedRectangle (area, 5.0f);
        g.setGradientFill (ColourGradient::vertical (c1, area.getY(), c2, area.getBottom()));
    }
    else if (isVerticalStyle (style))
    {
        const auto ix = (float) x + 0.5f * (float) width - 0.5f * a;
        // The groove starts 9.5 pixels above the area and ends level with its bottom, because the
        // added height equals the upward shift.
        path.addRoundedRectangle (Rectangle<float> (ix - 1.0f, (float) y - 0.5f * b, a, (float) height + 0.5f * b), 5.0f);
        g.setGradientFill (ColourGradient::horizontal (c1, ix, c2, ix + a));
    }
    else
    {
        return;
    }

    // The opacity must be set after the gradient, since choosing a new fill resets it.
    g.setOpacity (slider.isEnabled() ? 1.0f : 0.65f);
    g.fillPath (path);
}

void MyLookAndFeel::drawLinearSliderThumb (Graphics& g, int x, int y, int width, int height, float sliderPos,
                                           float minSliderPos, float maxSliderPos, Slider::SliderStyle style,
                                           Slider& slider)
{
    setThumbSizeFor (style);
    const auto opacity = slider.isEnabled() ? 1.0f : 0.65f;

    if (style == Slider::LinearHorizontal)
    {
        g.setOpacity (opacity);
        // The value position falls 18 pixels into the 30-pixel-wide image, not at its middle; a
        // new thumb image has to keep that point or the offset must change.
        g.drawImage (projectImages::sliderThumbHorizontal(),
                     { sliderPos - 18.0f, (float) y + (float) height / 2.0f - 7.0f, thumbWidth, thumbHeight },
                     RectanglePlacement::stretchToFit);
        return;
    }

    if (style == Slider::LinearVertical)
    {
        g.setOpacity (opacity);
        // The value position falls 24 pixels below the top of the 38-pixel-high image: at position
        // 100 the thumb covers 76 to 114. The end margins in getSliderLayout depend on these
        // numbers.
        g.drawImage (projectImages::sliderThumbVertical(),
                     { (float) x + (float) width / 2.0f - 11.0f, sliderPos - 24.0f, thumbWidth, thumbHeight },
                     RectanglePlacement::stretchToFit);
        return;
    }

    // From here on only the two- and three-value styles draw anything. The three-value ones get a
    // sphere for the current value first, then pointers for the minimum and maximum on top of it.
    const auto radius = (float) (getSliderThumbRadius (slider) - 2);
    const Colour knob (0xFF0000FF);
    const auto outline = slider.isEnabled() ? 0.8f : 0.3f;

    if (style == Slider::ThreeValueVertical)
        drawGlassSphere (g, (float) x + (float) width * 0.5f - radius, sliderPos - radius, radius * 2.0f, knob, outline);
    else if (style == Slider::ThreeValueHorizontal)
        drawGlassSphere (g, sliderPos - radius, (float) y + (float) height * 0.5f - radius, radius * 2.0f, knob, outline);

    // The minimum pointer sits on the left of the centre line and the maximum on the right; jmax
    // and jmin hold them inside the area when the slider is narrower than two pointers.
    if (style == Slider::TwoValueVertical || style == Slider::ThreeValueVertical)
    {
        const auto sr = jmin (radius, (float) width * 0.4f);
        drawGlassPointer (g, jmax (0.0f, (float) x + (float) width * 0.5f - radius * 2.0f), minSliderPos - radius,
                          radius * 2.0f, knob, outline, 1);
        drawGlassPointer (g, jmin ((float) x + (float) width - radius * 2.0f, (float) x + (float) width * 0.5f),
                          maxSliderPos - sr, radius * 2.0f, knob, outline, 3);
    }
    else if (style == Slider::TwoValueHorizontal || style == Slider::ThreeValueHorizontal)
    {
        const auto sr = jmin (radius, (float) height * 0.4f);
        drawGlassPointer (g, minSliderPos - sr, jmax (0.0f, (float) y + (float) height * 0.5f - radius * 2.0f),
                          radius * 2.0f, knob, outline, 2);
        drawGlassPointer (g, maxSliderPos - radius, jmin ((float) y + (float) height - radius * 2.0f, (float) y + (float) height * 0.5f),
                          radius * 2.0f, knob, outline, 4);
    }
}

Label* MyLookAndFeel::createSliderTextBox (Slider& slider)
{
    auto* label = LookAndFeel_V4::createSliderTextBox (slider);
    label->setFont (Font (11.0f));
    return label;
}

Slider::SliderLayout MyLookAndFeel::getSliderLayout (Slider& slider)
{
    const auto W = slider.getWidth(), H = slider.getHeight();
    const auto position = slider.getTextBoxPosition();
    const auto style = slider.getSliderStyle();
    const bool sideways = position == Slider::TextBoxLeft || position == Slider::TextBoxRight;

    // A text box at the side leaves at least 30 pixels for the slider, one above or below at least
    // 15. With a width of 100, a box at the left that asks for 80 gets 70. The outer jmax gives 0
    // when the slider is smaller than that reserve.
    const auto tw = sideways ? jmax (0, jmin (slider.getTextBoxWidth(), W - 30)) : jmax (0, jmin (slider.getTextBoxWidth(), W));
    const auto th = sideways ? jmax (0, jmin (slider.getTextBoxHeight(), H)) : jmax (0, jmin (slider.getTextBoxHeight(), H - 15));

    Slider::SliderLayout layout;
    const auto local = slider.getLocalBounds();

    if (position != Slider::NoTextBox)
    {
        if (isBarStyle (style) || style == Slider::IncDecButtons)
        {
            layout.textBoxBounds = local;
        }
        else
        {
            // On the axis where the position does not pin the box to an edge, it is centred.
            const auto tx = position == Slider::TextBoxLeft ? 0 : (position == Slider::TextBoxRight ? W - tw : (W - tw) / 2);
            const auto ty = position == Slider::TextBoxAbove ? 0 : (position == Slider::TextBoxBelow ? H - th : (H - th) / 2);
            layout.textBoxBounds = { tx, ty, tw, th };
        }
    }

    layout.sliderBounds = local;

    if (style == Slider::IncDecButtons)
    {
        layout.sliderBounds = {};
        return layout;
    }

    if (isBarStyle (style))
    {
        // This one-pixel inset is what drawLinearSlider counts on for the length of a vertical
        // bar.
        layout.sliderBounds.reduce (1, 1);
    }
    else
    {
        // The space of the text box is removed before the thumb margins below, so those margins
        // apply to what is left for the track.
        switch (position)
        {
            case Slider::TextBoxLeft:  layout.sliderBounds.removeFromLeft (tw); break;
            case Slider::TextBoxRight: layout.sliderBounds.removeFromRight (tw); break;
            case Slider::TextBoxAbove: layout.sliderBounds.removeFromTop (th); break;
            case Slider::TextBoxBelow: layout.sliderBounds.removeFromBottom (th); break;
            case Slider::NoTextBox:
            default: break;
        }

        if (isHorizontalStyle (style))
        {
            setThumbSizeFor (style);
            layout.sliderBounds.reduce (getSliderThumbRadius (slider), 0);
        }
        else if (isVerticalStyle (style))
        {
            setThumbSizeFor (style);
            // The margin of 31 at each end keeps the vertical thumb inside the slider. In a slider
            // 200 high without a text box the positions run from 31 to 169, so the thumb covers 7
            // to 45 at the top and 145 to 183 at the bottom.
            layout.sliderBounds = layout.sliderBounds.withTrimmedTop (31).withTrimmedBottom (31);
        }
    }

    layout.sliderBounds.setSize (jmax (0, layout.sliderBounds.getWidth()), jmax (0, layout.sliderBounds.getHeight()));
    return layout;
}

//==============================================================================
TextLayout MyLookAndFeel::makeTabTextLayout (TabBarButton& button, float width, Colour colour)
{
    Font font (14.0f);
    // The underline shows which tab has the keyboard focus; false means that focus in a child of
    // the button does not count.
    font.setUnderline (button.hasKeyboardFocus (false));

    AttributedString text;
    text.setJustification (Justification::centred);
    text.append (button.getButtonText().trim(), font, colour);

    TextLayout layout;
    layout.createLayout (text, width);
    return layout;
}

void MyLookAndFeel::drawTabButton (TabBarButton& button, Graphics& g, bool, bool)
{
    // Passes this look along because drawFlatTab uses it as the second source for the text colour.
    drawFlatTab (*this, button, g);
}

void MyLookAndFeel::drawFlatTab (LookAndFeel& lookAndFeel, TabBarButton& button, Graphics& g)
{
    auto& bar = button.getTabbedButtonBar();
    const auto orientation = bar.getOrientation();
    const auto index = button.getIndex();
    // A button that is not in the bar has a negative index, for which there is no tab colour to
    // ask for.
    const auto tabColour = index >= 0 ? bar.getTabBackgroundColour (index) : Colours::transparentBlack;
    const bool front = button.getToggleState();

    // Only the front tab fills its background; behind the others, whatever the bar has painted
    // stays visible.
    if (front)
    {
        g.setColour (tabColour);
        g.fillRect (button.getLocalBounds());
    }

    const auto textId = front ? TabbedButtonBar::frontTextColourId : TabbedButtonBar::tabTextColourId;
    // The text colour is looked up in order: one set on the bar, then one set on the look, and
    // failing both a colour that contrasts with the tab.
    auto textColour = tabColour.contrasting (1.0f);

    if (bar.isColourSpecified (textId))
        textColour = bar.findColour (textId);
    else if (lookAndFeel.isColourSpecified (textId))
        textColour = lookAndFeel.findColour (textId);

    if (! button.isEnabled())
        textColour = textColour.darker (0.4f);

    const auto area = button.getTextArea().toFloat();
    const bool vertical = orientation == TabbedButtonBar::TabsAtLeft || orientation == TabbedButtonBar::TabsAtRight;
    // Length runs along the text and depth across it, so the two swap for tabs at the sides. The
    // layout is made as if horizontal and the transform turns it.
    const auto length = vertical ? area.getHeight() : area.getWidth();
    const auto depth = vertical ? area.getWidth() : area.getHeight();

    AffineTransform transform;

    // Tabs at the left read upwards from the bottom-left corner, those at the right downwards from
    // the top-right corner. For a left tab area with y = 10 and height 100, the text starts at y =
    // 110 and runs up to 10.
    if (orientation == TabbedButtonBar::TabsAtLeft)
        transform = AffineTransform::rotation (-MathConstants<float>::halfPi).translated (area.getX(), area.getBottom());
    else if (orientation == TabbedButtonBar::TabsAtRight)
        transform = AffineTransform::rotation (MathConstants<float>::halfPi).translated (area.getRight(), area.getY());
    else
        transform = AffineTransform::translation (area.getX(), area.getY());

    // Restores the graphics state on return, so the rotation does not affect anything painted
    // afterwards.
    const Graphics::ScopedSaveState save (g);
    g.addTransform (transform);
    makeTabTextLayout (button, length, textColour).draw (g, { 0.0f, 0.0f, length, depth });
}

//==============================================================================
void MyLookAndFeel::drawProgressBar (Graphics& g, ProgressBar& bar, int width, int height, double progress,
                                     const String& textToShow)
{
    g.fillAll (bar.findColour (ProgressBar::backgroundColourId));

    // Written as a negation so that NaN is caught as well as values outside 0 to 1. In these cases
    // just the background is shown, without text or frame.
    if (! (progress >= 0.0 && progress <= 1.0))
        return;

    g.setColour (bar.findColour (ProgressBar::foregroundColourId));
    // The fill is inset by 2 pixels on each side: at a width of 104 and a progress of 0.25 it is
    // 25 pixels wide and starts at x = 2.
    g.fillRect (2.0f, 2.0f, (float) ((width - 4) * progress), (float) (height - 4));

    if (textToShow.isNotEmpty())
    {
        g.setColour (Colours::white);
        g.setFont ((float) height * 0.7f);
        g.drawText (textToShow, 0, 0, width, height, Justification::centred, false);
    }

    // The translucent frame is drawn last so that it stays visible over the text.
    g.setColour (Colour (0x4CFFFFFF));
    g.drawRect (0, 0, width, height, 1);
}
