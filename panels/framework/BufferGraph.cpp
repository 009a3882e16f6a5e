/*
 * Keeps a bounded history of fill levels and draws it as a filled curve with the newest value at
 * the right edge. addValue stores a level and rebuilds the curve under the lock, so paint only has
 * to fill a finished path. The underflow mark is separate from the history and stays until
 * clearUnderflow or reset.
 */
#include "panels/framework/BufferGraph.h"

#include <cmath>

namespace
{
const juce::Colour curveColour (0xffa3491c);
const juce::Colour underflowColour (0xfffdc714);
const juce::Colour notUsedColour (0xff808080);
} // namespace

BufferGraph::BufferGraph (juce::String captionText, juce::Font captionFont)
    : caption ({}, {})
{
    caption.setText (captionText, juce::dontSendNotification);
    caption.setFont (captionFont);
    caption.setJustificationType (juce::Justification::horizontallyCentred);

    // A click on the caption reaches the graph.
    caption.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (caption);
}

BufferGraph::~BufferGraph() = default;

void BufferGraph::addValue (float fillLevel)
{
    // NaN is tested separately because it passes through jlimit unchanged and would end up as a
    // path coordinate. A level of 1.3 is stored as 1.
    const float value = std::isnan (fillLevel) ? 0.0f : juce::jlimit (0.0f, 1.0f, fillLevel);

    const juce::ScopedLock sl (lock);
    history.push_back (value);

    while ((int) history.size() > maxPoints)
        history.pop_front();

    // rebuildPath takes no lock itself; it relies on the caller holding it.
    rebuildPath();
}

void BufferGraph::reset()
{
    {
        const juce::ScopedLock sl (lock);
        history.clear();
        graphPath.clear();
    }

    underflow = false;
    repaint();
}

void BufferGraph::setUnderflow()
{
    underflow = true;
    repaint();
}

int BufferGraph::getNumValues() const
{
    const juce::ScopedLock sl (lock);
    return (int) history.size();
}

juce::Path BufferGraph::getCurve() const
{
    const juce::ScopedLock sl (lock);
    // Returns a copy made under the lock, so the caller can use it while new values arrive.
    return graphPath;
}

void BufferGraph::rebuildPath()
{
    const auto x0 = graphArea.getX(), y0 = graphArea.getY();
    const auto w = graphArea.getWidth(), h = graphArea.getHeight();

    graphPath.clear();
    // The outline starts in the bottom right corner. Level 1 lies on the area's top edge and level
    // 0 on its bottom edge; with y0 = 23 and h = 50, level 0.5 gives 23 + 25 = 48.
    graphPath.startNewSubPath ((float) (x0 + w), (float) (y0 + h));

    // From the newest value leftwards, one column each, as far as the area reaches.
    int x = x0 + w;

    // Both edges count, so an area w pixels wide shows up to w + 1 values; older ones stay in the
    // history undrawn.
    for (auto it = history.rbegin(); it != history.rend() && x >= x0; ++it, --x)
        graphPath.lineTo ((float) x, std::round ((float) y0 + (1.0f - *it) * (float) h));

    // The loop has already stepped x one column past the last point, so x + 1 drops straight down
    // from that point before the shape is closed.
    graphPath.lineTo ((float) (x + 1), (float) (y0 + h));
    graphPath.closeSubPath();

    repaint();
}

void BufferGraph::clearUnderflow()
{
    underflow = false;
    repaint();
}

void BufferGraph::mouseDown (const juce::MouseEvent&)
{
    clearUnderflow();
}

void BufferGraph::paint (juce::Graphics& g)
{
    const auto x0 = graphArea.getX(), y0 = graphArea.getY();
    const auto w = graphArea.getWidth(), h = graphArea.getHeight();
    const juce::Rectangle<int> outline (x0 - 1, y0 - 1, juce::jmax (0, w + 2), juce::jmax (0, h + 2));
    const juce::Rectangle<int> textArea (x0, y0 + 5, juce::jmax (0, w), juce::jmax (0, h - 10));

    auto& lf = getLookAndFeel();
    g.setColour (lf.isColourSpecified (juce::ListBox::outlineColourId) ? lf.findColour (juce::ListBox::outlineColourId)
                                                                       : juce::Colours::black);
    g.drawRect (outline, 1);

    g.setColour (juce::Colours::black);
    g.fillRect (graphArea);

    if (! isEnabled())
    {
        g.setColour (notUsedColour);
        g.drawText ("Not Used", textArea, juce::Justification::centred, true);
        return;
    }

    // Painting never waits for a thread that is adding a value. If the lock is taken, this pass
    // shows only the black area and its frame, and the repaint at the end of rebuildPath brings
    // the curve back.
    const juce::ScopedTryLock stl (lock);

    if (! stl.isLocked())
        return;

    g.setColour (curveColour);
    g.fillPath (graphPath);

    if (underflow)
    {
        g.setColour (underflowColour);
        g.drawRect (outline, 1);
        g.setFont (juce::Font (10.0f, juce::Font::plain));
        g.drawText ("Underflow", textArea, juce::Justification::centredTop, true);
    }
}

void BufferGraph::resized()
{
    const int w = getWidth(), h = getHeight();
    int c = 0;

    if (caption.getText().isNotEmpty())
    {
        // An empty caption takes no height. With one, a 200 x 100 view gives c = 18 and a graph
        // area of 190 x 72 at (5, 23).
        c = juce::jmin (h, 18);
        caption.setBounds (0, 0, w, c);
    }

    graphArea = { 5, c + 5, juce::jmax (0, w - 10), juce::jmax (0, h - c - 10) };
}
