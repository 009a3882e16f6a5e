// The buffer graph and the rack choice button of the connection page.

#include "panels/framework/BufferGraph.h"
#include "panels/framework/RadioButton.h"
#include "tests/support/gui/GuiFixture.h"

#include <limits>
#include <vector>

using tessivox::test::pointsOf;
using tessivox::test::snapshot;

namespace
{
juce::Font captionFont() { return juce::Font (10.0f, juce::Font::plain); }
} // namespace

TEST (BufferGraph, AreaBelowTheCaption)
{
    BufferGraph graph ("Uplink", captionFont());

    graph.setSize (110, 128);
    EXPECT_EQ (graph.getGraphArea(), juce::Rectangle<int> (5, 23, 100, 100));

    // Less than 28 px high with a caption: nothing is left to plot in.
    graph.setSize (110, 27);
    EXPECT_EQ (graph.getGraphArea().getHeight(), 0);

    BufferGraph bare ({}, captionFont());
    bare.setSize (110, 60);
    EXPECT_EQ (bare.getGraphArea(), juce::Rectangle<int> (5, 5, 100, 50));
}

TEST (BufferGraph, HistoryAndCurve)
{
    BufferGraph graph ({}, captionFont());
    graph.setSize (110, 111);   // area (5, 5, 100, 101)

    // One value: from the bottom right corner up to it and back down; y rounds half away from 0.
    graph.addValue (0.5f);
    const auto one = pointsOf (graph.getCurve());
    ASSERT_EQ (one.size(), 3u);
    EXPECT_EQ (one[0], juce::Point<float> (105.0f, 106.0f));
    EXPECT_EQ (one[1], juce::Point<float> (105.0f, 5.0f + 51.0f));   // 50.5 rounds to 51
    EXPECT_EQ (one[2], juce::Point<float> (105.0f, 106.0f));

    graph.reset();
    graph.addValue (1.0f);
    graph.addValue (0.0f);
    const auto two = pointsOf (graph.getCurve());
    EXPECT_EQ (two[1], juce::Point<float> (105.0f, 106.0f));   // newest, empty: the bottom
    EXPECT_EQ (two[2], juce::Point<float> (104.0f, 5.0f));     // full: the top

    // 131 values keep the newest 130; a 100 px area plots the newest 101.
    graph.reset();

    for (int i = 0; i < 131; ++i)
        graph.addValue (0.5f);

    EXPECT_EQ (graph.getNumValues(), BufferGraph::maxPoints);
    EXPECT_EQ (graph.getCurve().getBounds(), juce::Rectangle<float> (5.0f, 56.0f, 100.0f, 50.0f));

    // Widening moves nothing until the next value, which plots all 130.
    graph.setSize (210, 111);
    EXPECT_EQ (graph.getCurve().getBounds().getX(), 5.0f);
    graph.addValue (0.5f);
    EXPECT_EQ (graph.getCurve().getBounds(), juce::Rectangle<float> (76.0f, 56.0f, 129.0f, 50.0f));

    // Values outside 0..1 are held to it; a non-number counts as empty.
    graph.addValue (std::numeric_limits<float>::quiet_NaN());
    graph.addValue (7.0f);
    const auto held = pointsOf (graph.getCurve());
    EXPECT_EQ (held[1].y, 5.0f);
    EXPECT_EQ (held[2].y, 106.0f);
}

TEST (BufferGraph, UnderflowMarkerAndNotUsed)
{
    juce::Component parent;
    parent.setSize (200, 200);
    BufferGraph graph ("Downlink", captionFont());
    parent.addAndMakeVisible (graph);
    graph.setBounds (0, 0, 110, 128);

    const juce::Colour amber (0xfffdc714);
    auto amberAtOutline = [&] { return snapshot (graph).getPixelAt (4, 60) == amber; };

    // An empty history: a black area and its outline only.
    auto image = snapshot (graph);
    EXPECT_EQ (image.getPixelAt (50, 60).getARGB(), 0xff000000u);
    EXPECT_EQ (image.getPixelAt (104, 117).getARGB(), 0xff000000u);

    graph.addValue (1.0f);
    graph.addValue (1.0f);
    EXPECT_EQ (snapshot (graph).getPixelAt (104, 60).getARGB(), 0xffa3491cu);

    graph.setUnderflow();
    EXPECT_TRUE (amberAtOutline());

    // Disabled: "Not Used" in grey, no curve, no marker, whatever the flag.
    parent.setEnabled (false);
    image = snapshot (graph);
    EXPECT_NE (image.getPixelAt (4, 60), amber);
    EXPECT_EQ (image.getPixelAt (104, 60).getARGB(), 0xff000000u);
    bool grey = false;

    for (int x = 5; x < 105; ++x)
        for (int y = 23; y < 118; ++y)
            grey = grey || image.getPixelAt (x, y).getRed() > 0x40;

    EXPECT_TRUE (grey);

    parent.setEnabled (true);
    EXPECT_TRUE (amberAtOutline());

    // The caption lets clicks through to the graph, whose click lowers the marker.
    EXPECT_EQ (graph.getComponentAt (50, 8), &graph);
    graph.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 50.0f, 8.0f }, {}, 1.0f, 0.0f,
                                       0.0f, 0.0f, 0.0f, &graph, &graph, juce::Time::getCurrentTime(), { 50.0f, 8.0f },
                                       juce::Time::getCurrentTime(), 1, false));
    EXPECT_FALSE (graph.isUnderflow());
    EXPECT_FALSE (amberAtOutline());

    graph.setUnderflow();
    graph.reset();
    EXPECT_FALSE (graph.isUnderflow());
    EXPECT_EQ (graph.getNumValues(), 0);
}

TEST (RadioButton, RingDotAndText)
{
    ASSERT_EQ (RadioButton::getOnImage().getBounds(), juce::Rectangle<int> (0, 0, 20, 20));
    ASSERT_EQ (RadioButton::getOffImage().getBounds(), juce::Rectangle<int> (0, 0, 20, 20));

    RadioButton button ("Rack One");
    button.setSize (200, 20);
    button.setColour (juce::ToggleButton::textColourId, juce::Colours::red);

    // 20 px high: the faces fill (5, 2.75, 14.5, 14.5), the text starts at x 28.
    auto firstRedColumn = [] (const juce::Image& image)
    {
        for (int x = 0; x < image.getWidth(); ++x)
            for (int y = 0; y < image.getHeight(); ++y)
                if (image.getPixelAt (x, y).getRed() > 0x80 && image.getPixelAt (x, y).getGreen() < 0x40)
                    return x;

        return -1;
    };

    auto off = snapshot (button);
    EXPECT_LT (off.getPixelAt (12, 10).getAlpha(), 0x40);      // the ring's empty centre
    EXPECT_GT (off.getPixelAt (18, 10).getAlpha(), 0x80);      // the ring
    EXPECT_EQ (off.getPixelAt (3, 10).getAlpha(), 0);          // left of the face
    EXPECT_GE (firstRedColumn (off), 28);
    EXPECT_LT (firstRedColumn (off), 32);

    button.setToggleState (true, juce::dontSendNotification);
    auto on = snapshot (button);
    EXPECT_EQ (on.getPixelAt (12, 10).getARGB(), 0xffffffffu);  // the dot

    // Disabled: the text at half opacity.
    juce::uint8 enabledAlpha = 0, disabledAlpha = 0;

    for (int x = 28; x < 200; ++x)
        for (int y = 0; y < 20; ++y)
            enabledAlpha = juce::jmax (enabledAlpha, on.getPixelAt (x, y).getAlpha());

    button.setEnabled (false);
    on = snapshot (button);

    for (int x = 28; x < 200; ++x)
        for (int y = 0; y < 20; ++y)
            disabledAlpha = juce::jmax (disabledAlpha, on.getPixelAt (x, y).getAlpha());

    EXPECT_EQ (enabledAlpha, 0xff);
    EXPECT_NEAR (disabledAlpha, 0x80, 2);
}
