// The waveform and playhead views: the outline's geometry from the peak arrays, the out-of-range
// notice, the marker's arithmetic while the host plays, and moving the start point by a click;
// the clicks that open the rows' menus.

#include "core/Session.h"
#include "offline/BatchComp.h"
#include "offline/FileDragAndDropBox.h"
#include "offline/PlayheadComp.h"
#include "offline/RecorderBouncedFiles.h"
#include "offline/WaveformComp.h"
#include "tests/offline/OfflineFixture.h"

using namespace tessivox::test;

namespace
{
juce::var peaks (int count, double value)
{
    juce::Array<juce::var> values;

    for (int i = 0; i < count; ++i)
        values.add (value);

    return values;
}

juce::ValueTree peakItem (int count, bool stereo)
{
    juce::ValueTree item ("Item");
    item.setProperty ("left_min", peaks (count, -1.0), nullptr);
    item.setProperty ("left_max", peaks (count, 1.0), nullptr);

    if (stereo)
    {
        item.setProperty ("right_min", peaks (count, -0.5), nullptr);
        item.setProperty ("right_max", peaks (count, 0.5), nullptr);
    }

    return item;
}
} // namespace

TEST (WaveformGeometry, ColumnsLanesAndScaleFollowTheViewSize)
{
    struct Case
    {
        int width, height, peakCount;
        bool stereo;
        size_t points;
        float lastColumn, top, bottom;   // of the left lane
    };

    const Case cases[] = {
        { 300, 106, 200, false, 2 + 2 * 195, 199.0f, 2.0f, 102.0f },   // columns 5 .. 199, centre 52, scale 50
        { 100, 106, 200, false, 2 + 2 * 89, 93.0f, 2.0f, 102.0f },     // columns 5 .. 93
        { 11, 106, 200, false, 2, 5.0f, 2.0f, 102.0f },                // column 5 only
        { 300, 106, 200, true, 2 * (2 + 2 * 195), 199.0f, 3.0f, 51.0f } // left lane: centre 27, scale 24
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + (c.stereo ? " stereo" : " mono"));
        const auto points = pointsOf (WaveformComp::buildPath (peakItem (c.peakCount, c.stereo), c.width, c.height));
        ASSERT_EQ (points.size(), c.points);

        const auto leftLane = c.stereo ? points.size() / 2 : points.size();
        float minX = 1.0e9f, maxX = -1.0f, top = 1.0e9f, bottom = -1.0f;

        for (size_t i = 0; i < leftLane; ++i)
        {
            minX = juce::jmin (minX, points[i].x);
            maxX = juce::jmax (maxX, points[i].x);
            top = juce::jmin (top, points[i].y);
            bottom = juce::jmax (bottom, points[i].y);
        }

        EXPECT_EQ (minX, 5.0f) << "columns 0 to 4 are never drawn";
        EXPECT_EQ (maxX, c.lastColumn);
        EXPECT_EQ (top, c.top);
        EXPECT_EQ (bottom, c.bottom);

        if (c.stereo)
        {
            // The right lane: centre 77, scale 24, values of ±0.5.
            EXPECT_EQ (points[leftLane].y, 77.0f - 12.0f);
            EXPECT_EQ (points[leftLane + 1].y, 77.0f + 12.0f);
        }
    }

    // Peaks past the end of a shorter maximum array count as 0.
    auto uneven = peakItem (10, false);
    uneven.setProperty ("left_max", peaks (3, 1.0), nullptr);
    const auto points = pointsOf (WaveformComp::buildPath (uneven, 300, 106));
    EXPECT_EQ (points.front().y, 52.0f);
}

TEST_F (OfflineTest, TheWaveformViewShowsPeaksOnlyAndSaysWhenThePlayheadIsOutside)
{
    WaveformComp view;
    view.setBounds (0, 0, 300, 106);

    juce::ValueTree noPeaks ("Item");
    noPeaks.setProperty ("samples", 1000, nullptr);
    view.setWaveform (noPeaks);
    EXPECT_TRUE (view.isEmpty());

    view.setWaveform (peakItem (200, false));
    EXPECT_FALSE (view.isEmpty());

    const auto inRange = snapshot (view);
    view.setInRange (false);
    view.repaint();
    const auto outside = snapshot (view);

    // Bright text in the middle only when out of range; the outline itself fades to 0.4.
    const auto brightPixels = [] (const juce::Image& image)
    {
        int count = 0;

        for (int y = 40; y < 66; ++y)
            for (int x = 40; x < 260; ++x)
                count += image.getPixelAt (x, y).getBrightness() > 0.9f ? 1 : 0;

        return count;
    };

    EXPECT_EQ (brightPixels (inRange), 0);
    EXPECT_GT (brightPixels (outside), 20);
    EXPECT_GT (inRange.getPixelAt (10, 2).getAlpha(), outside.getPixelAt (10, 2).getAlpha());

    view.clearWaveform();
    EXPECT_TRUE (view.isEmpty());
}

TEST (PlayheadArithmetic, TheMarkerFollowsPlaybackFromItsStartAndNeverPassesTheEnd)
{
    struct Case
    {
        float elapsed, length;
        int latency;
        float start, expected;
    };

    const Case cases[] = {
        { 3000.0f, 10000.0f, 500, 0.25f, 0.5f },
        { 200.0f, 10000.0f, 500, 0.25f, 0.25f },      // still inside the latency
        { 20000.0f, 10000.0f, 500, 0.25f, 1.0f },     // capped at the end
        { 3000.0f, 0.0f, 500, 0.4f, 0.4f },           // no file: stays at the start
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (PlayheadComp::markerFraction (c.elapsed, c.length, c.latency, c.start), c.expected);

    // The pre-buffer target in milliseconds, and the chosen delay where the host reports after it.
    EXPECT_EQ (PlayheadComp::latencyMs (4800, 48000.0, 1200.0, true), 1300);
    EXPECT_EQ (PlayheadComp::latencyMs (4800, 48000.0, 1200.0, false), 100);
    EXPECT_EQ (PlayheadComp::latencyMs (4800, 0.0, 1200.0, true), 0);
}

TEST_F (OfflineTest, AClickMovesTheStartOnlyWhileTheHostIsStopped)
{
    makeProcessor();
    processor->prepareToPlay (48000.0, 512);
    PlayheadComp playhead (session(), plugin());
    playhead.setBounds (0, 0, 925, 130);
    ASSERT_EQ (playhead.getTrack(), juce::Rectangle<int> (6, 0, 913, 130));

    const auto click = [&] (int x)
    {
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), { (float) x, 50.0f }, {},
                                  juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                  &playhead, &playhead, juce::Time::getCurrentTime(), { (float) x, 50.0f },
                                  juce::Time::getCurrentTime(), 1, false);
        playhead.mouseDown (e);
    };

    click (0);
    EXPECT_EQ (playhead.getStartFraction(), 0.0f);
    click (2000);
    EXPECT_EQ (playhead.getStartFraction(), 1.0f);
    click (6 + 913 / 2);
    EXPECT_NEAR (playhead.getStartFraction(), 0.5f, 0.001f);
    EXPECT_NEAR ((double) session().getCFSDir().getSourceDir()["playhead_start"], 0.5, 0.001);
    EXPECT_EQ (playhead.markerX (playhead.getCurrentFraction()), 456);

    // While the host plays, a click changes nothing.
    hostBlock (true);
    hostBlock (true);
    ASSERT_GT (session().getPlayPositionMs(), 0.0f);
    click (100);
    EXPECT_NEAR (playhead.getStartFraction(), 0.5f, 0.001f);
    hostBlock (false);
}

// The rows' menus (rename a source file or a bounce, remove a batch job) open on a right click or
// on a left click with Ctrl held, on every platform; a plain left click opens none.
TEST_F (OfflineTest, RowMenusOpenOnARightClickOrALeftClickWithCtrl)
{
    start();

    FileDragAndDropBox sourceRow (0, session());
    juce::ValueTree bounce ("Item");
    bounce.setProperty ("key", "7", nullptr);
    bounce.setProperty ("name", "Mix", nullptr);
    bounce.setProperty ("extension", "wav", nullptr);
    BounceFileBox bounceRow (0, bounce, session());
    BatchComp batch (session(), false, false, 48000, 0, 24);

    const auto opensMenu = [] (juce::Component& on, juce::ModifierKeys mods, const std::function<void (const juce::MouseEvent&)>& press)
    {
        const juce::Point<float> at (5.0f, 5.0f);
        const auto now = juce::Time::getCurrentTime();
        press (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &on, &on, now, at, now, 1, false));

        // Looked for at once: a menu of a program that is not in front (other tests' windows
        // may be) closes itself on its first timer.
        const bool opened = juce::PopupMenu::dismissAllActiveMenus();
        pumpMessages (50);
        return opened;
    };

    struct Click
    {
        const char* name;
        juce::ModifierKeys mods;
        bool opens;
    };

    const Click clicks[] = {
        { "right", juce::ModifierKeys::rightButtonModifier, true },
        { "left with Ctrl", juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier, true },
        { "left", juce::ModifierKeys::leftButtonModifier, false },
    };

    for (const auto& click : clicks)
    {
        SCOPED_TRACE (click.name);
        EXPECT_EQ (opensMenu (sourceRow.getFileLabel(), click.mods, [&] (const auto& e) { sourceRow.mouseDown (e); }), click.opens);
        EXPECT_EQ (opensMenu (bounceRow.getNameLabel(), click.mods, [&] (const auto& e) { bounceRow.mouseDown (e); }), click.opens);
        EXPECT_EQ (opensMenu (batch, click.mods, [&] (const auto& e) { batch.cellClicked (0, 1, e); }), click.opens);
    }
}
