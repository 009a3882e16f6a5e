// The look and feel: fonts, faces, layouts and the progress bar.

#include "tests/support/gui/GuiFixture.h"

#include "panels/framework/MyLookAndFeel.h"
#include "panels/framework/ProjectImages.h"

namespace tessivox::test
{
// Checks what MyLookAndFeel decides for the toolkit's widgets: typefaces, button, slider and alert
// layouts, and the pixels of buttons, progress bars and tabs. Some tests ask the fixture's look
// directly, others draw a widget and read colours from the picture. Two things are shared beyond a
// single look, the toolkit's default look and its typeface cache. Tests that change the default
// therefore put the fixture's look back before their own looks are gone.
TEST (LookAndFeelFonts, TheDefaultFaceIsInstalled)
{
    // A family the machine lacks draws no text at all.
    EXPECT_TRUE (juce::Font::findAllTypefaceNames().contains (MyLookAndFeel::chooseSansSerifFace()));
}

class LookAndFeelTest : public GuiTest
{
};

TEST_F (LookAndFeelTest, PlusAndMinusButtonsUseALargerFont)
{
    // The whole text decides the size: "++" contains a plus but gets the ordinary 14.
    for (auto [text, height] : { std::pair { "+", 18.0f }, { "-", 18.0f }, { "++", 14.0f }, { "OK", 14.0f } })
    {
        juce::TextButton button (text);
        EXPECT_EQ (lookAndFeel->getTextButtonFont (button, 30).getHeight(), height) << text;
    }

    EXPECT_EQ (lookAndFeel->getTypefaceForFont (juce::Font (14.0f))->getName(), MyLookAndFeel::chooseSansSerifFace());
}

TEST_F (LookAndFeelTest, TheFacesAlreadyResolvedStayUnlessAnotherLookResolvedThem)
{
    const auto chosen = MyLookAndFeel::chooseSansSerifFace();

    // Each editor builds its own look: the faces and glyphs loaded for the last one stay.
    const auto face = juce::Font (14.0f).getTypefacePtr();
    ASSERT_EQ (face->getName(), chosen);
    {
        // Building a look must not clear the cache when the faces in it are already the chosen
        // ones. The same pointer, and not just the same name, shows that the loaded face was kept.
        const MyLookAndFeel another;
        EXPECT_EQ (juce::Font (14.0f).getTypefacePtr(), face);
        EXPECT_EQ (juce::Font (14.0f, juce::Font::bold).getTypefacePtr()->getName(), chosen);
    }

    // Faces the toolkit's own look resolved in between go when this look comes back.
    juce::LookAndFeel_V4 toolkitLook;
    juce::LookAndFeel::setDefaultLookAndFeel (&toolkitLook);
    // Clearing the cache makes the next line resolve its face through the toolkit's look, which
    // leaves a foreign face for the new look to replace.
    juce::Typeface::clearTypefaceCache();
    const auto toolkitFace = juce::Font (14.0f).getTypefacePtr()->getName();
    {
        MyLookAndFeel mine;
        juce::LookAndFeel::setDefaultLookAndFeel (&mine);

        // Each style is resolved separately, so one stale style would show up here. The toolkit's
        // face depends on the machine and is only used in the message.
        for (auto style : { juce::Font::plain, juce::Font::bold, juce::Font::italic })
            EXPECT_EQ (juce::Font (14.0f, style).getTypefacePtr()->getName(), chosen) << "after " << toolkitFace;

        // Must come before the end of this block, where the look that is now the default is
        // destroyed.
        juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
    }
}

TEST_F (LookAndFeelTest, TextButtonsDrawTheFaceWhateverTheirColour)
{
    juce::TextButton button;
    button.setBounds (0, 0, 122, 30);
    // A colour the drawing has to ignore: the pixel must match the face picture and show no red.
    // The button has no text, so its centre shows the face alone.
    button.setColour (juce::TextButton::buttonColourId, juce::Colours::red);

    const auto face = projectImages::buttonFaceNormal();
    EXPECT_EQ (snapshot (button).getPixelAt (60, 15), face.getPixelAt (60, 15));

    button.setState (juce::Button::buttonDown);
    EXPECT_EQ (snapshot (button).getPixelAt (60, 15), projectImages::buttonFacePressed().getPixelAt (60, 15));
}

TEST_F (LookAndFeelTest, SliderLayoutsFollowTheirOrientation)
{
    juce::Slider horizontal (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    horizontal.setBounds (0, 0, 200, 40);
    // The track is 12 pixels in from each end: 200 - 2 x 12 = 176.
    EXPECT_EQ (lookAndFeel->getSliderLayout (horizontal).sliderBounds, juce::Rectangle<int> (12, 0, 176, 40));
    EXPECT_EQ (lookAndFeel->getThumbWidth(), 30.0f);

    juce::Slider vertical (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    vertical.setBounds (0, 0, 40, 200);
    // The vertical inset is 31 at each end: 200 - 2 x 31 = 138.
    EXPECT_EQ (lookAndFeel->getSliderLayout (vertical).sliderBounds, juce::Rectangle<int> (0, 31, 40, 138));
    EXPECT_EQ (lookAndFeel->getThumbHeight(), 38.0f);

    juce::Slider steps (juce::Slider::IncDecButtons, juce::Slider::TextBoxAbove);
    steps.setBounds (0, 0, 80, 40);
    const auto layout = lookAndFeel->getSliderLayout (steps);
    // The text box takes the whole 80 x 40 component, leaving an empty rectangle for the slider
    // itself.
    EXPECT_EQ (layout.textBoxBounds, juce::Rectangle<int> (80, 40));
    EXPECT_TRUE (layout.sliderBounds.isEmpty());

    juce::Slider below (juce::Slider::Rotary, juce::Slider::TextBoxBelow);
    below.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 60, 20);
    below.setBounds (0, 0, 100, 100);
    // The box is centred, (100 - 60) / 2 = 20, and sits at the bottom, 100 - 20 = 80. The slider
    // gets the 80 pixels above it.
    EXPECT_EQ (lookAndFeel->getSliderLayout (below).textBoxBounds, juce::Rectangle<int> (20, 80, 60, 20));
    EXPECT_EQ (lookAndFeel->getSliderLayout (below).sliderBounds, juce::Rectangle<int> (0, 0, 100, 80));
}

TEST_F (LookAndFeelTest, AnIndeterminateProgressDrawsOnlyTheBackground)
{
    // The bar keeps a reference to this variable, so it is declared first and outlives the bar.
    double progress = -1.0;
    juce::ProgressBar bar (progress);
    bar.setSize (100, 20);

    auto draw = [&] (double value)
    {
        // A new, cleared picture for each call, so nothing from an earlier value can remain in it.
        juce::Image picture (juce::Image::ARGB, 100, 20, true);
        juce::Graphics g (picture);
        // The value passed here decides what is drawn, not the bar's own progress, which stays at
        // -1.
        lookAndFeel->drawProgressBar (g, bar, 100, 20, value, "50%");
        return picture;
    };

    const auto nothing = draw (-1.0);

    // A negative value means indeterminate. The corners are among the points, so the outline must
    // be absent too.
    for (auto [x, y] : { std::pair { 0, 0 }, { 50, 10 }, { 99, 19 }, { 3, 3 } })
        EXPECT_EQ (nothing.getPixelAt (x, y), juce::Colour (0xFF161616));

    const auto half = draw (0.5);
    // Half of 100 pixels is filled, so x = 10 lies in the filled part and x = 75 beyond it.
    EXPECT_EQ (half.getPixelAt (10, 3), juce::Colour (0xFF90EE90));
    EXPECT_EQ (half.getPixelAt (75, 3), juce::Colour (0xFF161616));
    EXPECT_NE (half.getPixelAt (0, 0), juce::Colour (0xFF161616));   // the outline
}

TEST_F (LookAndFeelTest, AlertButtonsAre32PixelsHighAndFitTheirText)
{
    // The caller owns the window that is returned.
    std::unique_ptr<juce::AlertWindow> alert (lookAndFeel->createAlertWindow ("Error", "Something failed", "OK", {}, {},
                                                                            juce::MessageBoxIconType::WarningIcon, 1, nullptr));
    juce::TextButton* ok = nullptr;

    // The alert was made with one button, so the search by type can only find OK.
    for (auto* child : alert->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            ok = button;

    ASSERT_NE (ok, nullptr);
    EXPECT_EQ (ok->getHeight(), 32);
    // The width is measured with the 14-pixel font and not written as a number, because it depends
    // on the face the machine has.
    EXPECT_EQ (ok->getWidth(), juce::Font (14.0f).getStringWidth ("OK") + 32);
}

TEST_F (LookAndFeelTest, TheCurrentTabIsFilledAndDisabledTabsAreDarker)
{
    juce::TabbedComponent tabs (juce::TabbedButtonBar::TabsAtTop);
    // The last argument hands the new component to the tabs, which delete it.
    tabs.addTab ("ONE", juce::Colour (0xFF336699), new juce::Component(), true);
    tabs.addTab ("TWO", juce::Colour (0xFF996633), new juce::Component(), true);
    tabs.setBounds (0, 0, 300, 100);
    tabs.setCurrentTabIndex (0);

    auto& bar = tabs.getTabbedButtonBar();
    const auto picture = snapshot (bar);
    EXPECT_EQ (picture.getPixelAt (2, 2), juce::Colour (0xFF336699));
    const auto secondTab = bar.getTabButton (1)->getBounds();
    EXPECT_NE (picture.getPixelAt (secondTab.getX() + 2, 2), juce::Colour (0xFF996633));

    // The other tab is not filled: its most opaque pixel is its text's, in the colour of the text.
    bar.setColour (juce::TabbedButtonBar::tabTextColourId, juce::Colours::white);
    // Takes a new picture on each call, so it sees the tab's state at that time. Softened edges of
    // the letters have a lower alpha, so the most opaque pixel comes closest to the pure text
    // colour.
    const auto textColour = [&]
    {
        const auto image = snapshot (bar);
        // Starts transparent, so the first pixel with any alpha replaces it.
        juce::Colour strongest;

        for (int y = secondTab.getY(); y < secondTab.getBottom(); ++y)
            for (int x = secondTab.getX(); x < secondTab.getRight(); ++x)
                if (const auto pixel = image.getPixelAt (x, y); pixel.getAlpha() > strongest.getAlpha())
                    strongest = pixel;

        return strongest;
    };

    const auto enabled = textColour();
    bar.getTabButton (1)->setEnabled (false);
    const auto disabled = textColour();

    // White, and white darkened by 0.4 (255 / 1.4 = 182), give or take the unpremultiplying.
    ASSERT_GT (enabled.getAlpha(), 0);
    // Without any text pixel the colour would still be the transparent black it started as, and
    // the levels below would mean nothing.
    ASSERT_GT (disabled.getAlpha(), 0);

    for (auto [colour, level] : { std::pair { enabled, 255 }, { disabled, 182 } })
    {
        EXPECT_NEAR (colour.getRed(), level, 2);
        EXPECT_NEAR (colour.getGreen(), level, 2);
        EXPECT_NEAR (colour.getBlue(), level, 2);
    }
}

TEST_F (LookAndFeelTest, TwoLooksInstalledInTurnCanGoInEitherOrder)
{
    // Two editors' looks, each made the default in turn, then destroyed in either order: the
    // default is never a look that is gone, and falls back to the toolkit's own.
    for (bool firstGoesFirst : { true, false })
    {
        auto first = std::make_unique<MyLookAndFeel>();
        auto second = std::make_unique<MyLookAndFeel>();
        juce::Component a, b;
        a.setLookAndFeel (first.get());
        juce::LookAndFeel::setDefaultLookAndFeel (first.get());
        b.setLookAndFeel (second.get());
        juce::LookAndFeel::setDefaultLookAndFeel (second.get());

        // Components must let go of a look before it is destroyed; the toolkit asserts this in
        // debug builds.
        a.setLookAndFeel (nullptr);
        b.setLookAndFeel (nullptr);
        // References to the two owners, so that resetting one destroys the real look.
        auto& goesFirst = firstGoesFirst ? first : second;
        auto& staysLonger = firstGoesFirst ? second : first;
        // Kept as a plain address for comparing only.
        const auto* staying = staysLonger.get();

        goesFirst.reset();
        auto* current = &juce::LookAndFeel::getDefaultLookAndFeel();
        // When the first look goes, the second is still the default. When the second goes, the
        // default itself is gone, and either the remaining look or the toolkit's own may take its
        // place.
        EXPECT_TRUE (current == staying || dynamic_cast<MyLookAndFeel*> (current) == nullptr) << firstGoesFirst;
        // A component without a look or a parent uses the default, so it must follow the change.
        EXPECT_EQ (&a.getLookAndFeel(), current);

        staysLonger.reset();
        EXPECT_EQ (dynamic_cast<MyLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr) << firstGoesFirst;
        EXPECT_EQ (&b.getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel());

        // Puts the fixture's look back after each pass, so the next pass starts from the same
        // default.
        juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
    }
}
} // namespace tessivox::test
