/*
 * Builds the limiter panel on the session's parameters, lays it out by fixed pixel offsets and
 * copies the device's meter values into its own meters. Two toggles stay visible beside the tabbed
 * area that holds the three pages. The M/S button is handed by reference to the colour and limiter
 * pages, and the two input meters to the limiter page, so these have to exist before the pages are
 * built.
 */
#include "panels/special/BM_LIM2.h"

#include "core/Session.h"
#include "panels/framework/MyLookAndFeel.h"
#include "panels/special/SinglePrecision.h"

BMLookAndFeel::BMLookAndFeel()
{
    setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xFF555555u));
}

void BMLookAndFeel::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool, bool)
{
    MyLookAndFeel::drawFlatTab (*this, button, g);
}

//==============================================================================
BM_LIM2::BM_LIM2 (Session& s, EquipPtr e, const AudioParameter::ParameterList*)
    : EquipComp (s, std::move (e), "BM_LIM2/bm_lim2_bg.jpg")
{
    auto& state = getParameterState();
    engage = std::make_unique<TextButtonCustom> (state, paramIdAt (0));
    midSide = std::make_unique<TextButtonCustom> (state, paramIdAt (1));
    colorTab = std::make_unique<ColorTab> (s, getParams(), *midSide);
    limiterTab = std::make_unique<LimiterTab> (s, getParams(), *midSide, inputLeft, inputRight);
    clipperTab = std::make_unique<ClipperTab> (s, getParams());

    setLookAndFeel (&lookAndFeel);

    const auto clear = juce::Colours::transparentBlack;
    // The false keeps ownership with the unique_ptrs; with true the tabbed component would delete
    // pages that they delete again.
    tabs.addTab ("COLOR", clear, colorTab.get(), false);
    tabs.addTab ("LIMITER", clear, limiterTab.get(), false);
    tabs.addTab ("CLIPPER", clear, clipperTab.get(), false);
    tabs.setOutline (0);
    tabs.setColour (juce::TabbedComponent::outlineColourId, clear);
    tabs.setTabBarDepth (40);

    auto& bar = tabs.getTabbedButtonBar();
    bar.setColour (juce::TabbedButtonBar::tabTextColourId, juce::Colour (0x99FFFFFFu));
    bar.setColour (juce::TabbedButtonBar::frontTextColourId, juce::Colours::cyan.brighter (0.4f));
    bar.setColour (juce::TabbedButtonBar::tabOutlineColourId, clear);
    // Adding the first tab selects it, so without this call the panel would open on COLOR instead
    // of LIMITER at index 1.
    tabs.setCurrentTabIndex (1, true);

    bmlim::styleToggle (*engage, "ENGAGE");
    bmlim::styleToggle (*midSide, "M/S");

    for (auto* label : { &inLabel, &outLabel })
    {
        label->setJustificationType (juce::Justification::horizontallyCentred);
        label->setFont (juce::Font (12.0f, juce::Font::plain));
        label->setColour (juce::Label::textColourId, juce::Colours::lightgrey);
    }

    inLabel.setText ("IN", juce::dontSendNotification);
    outLabel.setText ("OUT", juce::dontSendNotification);

    // Later children lie in front, so where neighbouring meters overlap, the one further right
    // covers the edge of the one before it.
    for (auto* c : std::initializer_list<juce::Component*> { &inLabel, &outLabel, &inputLeft, &inputRight, &reductionLeft,
                                                             &reductionRight, &outputLeft, &outputRight, &tabs,
                                                             engage.get(), midSide.get() })
        addAndMakeVisible (*c);
}

BM_LIM2::~BM_LIM2()
{
    // The look is a member and dies before the Component base does, so the panel has to let go of
    // it here.
    setLookAndFeel (nullptr);
}

void BM_LIM2::resized()
{
    const auto h = getHeight();
    inLabel.setBounds (32, h - 20, 52, 18);
    outLabel.setBounds (inLabel.getRight() + 44, h - 20, 52, 18);

    // Each meter starts 6 pixels inside the one before, so the chain must be set from left to
    // right: the x positions come out as 27, 51, 75, 99, 123 and 147. The reduction meters sit 7
    // pixels lower and are 29 shorter; at a panel height of 300 they get 213 pixels against 242.
    inputLeft.setBounds (27, 40, 30, h - 58);
    inputRight.setBounds (inputLeft.getRight() - 6, 40, 30, h - 58);
    reductionLeft.setBounds (inputRight.getRight() - 6, inputLeft.getY() + 7, 30, inputLeft.getHeight() - 29);
    reductionRight.setBounds (reductionLeft.getRight() - 6, reductionLeft.getY(), 30, reductionLeft.getHeight());
    outputLeft.setBounds (reductionRight.getRight() - 6, 40, 30, h - 58);
    outputRight.setBounds (outputLeft.getRight() - 6, 40, 30, h - 58);

    tabs.setBounds (220, 10, getWidth() - 220, h - 10);
    engage->setBounds (16, 7, 70, 22);
    midSide->setBounds (112, 7, 70, 22);
}

void BM_LIM2::refreshMeters()
{
    // Levels in dB at 0, 2, 4 and 6, over flags at 1, 3, 5 and 7, gain reduction at 8 and 9.
    const auto value = [this] (int index) { return (float) inSinglePrecision (getMeterValue (index)); };

    inputLeft.setLevels (value (0), value (1));
    inputRight.setLevels (value (2), value (3));
    reductionLeft.setValue (value (8));
    reductionRight.setValue (value (9));
    outputLeft.setLevels (value (4), value (5));
    outputRight.setLevels (value (6), value (7));
}
