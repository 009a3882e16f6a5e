// The standalone window at each interface size, chosen at start and while it runs, as the X
// server shows it: its size is the editor's at that scale with its own title bar and frame, its
// corner stays where it was (pulled only as far as the title bar needs to stay on the screen),
// the window manager's fixed-size hints match it so that it stays so, and the corner it keeps in
// app.settings brings it back to the same pixel at any interface size. Around that: the window lets
// the toolkit's drawing image go when idle, hears at once of a move that a call of its own read in,
// and leaves a window manager that keeps moving it off its pixel to do so.
//
// The same tests run each on an X server of its own (through run-on-window-manager.sh): with no
// window manager (tessivox_standalone_window_tests), under openbox (tessivox_standalone_wm_tests),
// and under openbox on a desktop whose own scale is 2 (TESSIVOX_DESKTOP_SCALE), where the window's
// pixels are the interface size times the desktop's scale. Some also run with DISPLAY unset
// (run-on-bare-display.sh --unset-display), where the toolkit opens ":0.0" on its own.

#include "core/UserSettings.h"
#include "editor/MainEditor.h"
#include "editor/Settings.h"
#include "standalone/TessivoxWindow.h"
#include "tests/standalone/StandaloneFixture.h"
#include "tests/standalone/ToolkitDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

using namespace tessivox::test;

// The suite's name says where it runs.
#ifndef TESSIVOX_WINDOW_SCALE_SUITE
 #define TESSIVOX_WINDOW_SCALE_SUITE WindowScaleTest
#endif

namespace
{
struct Geometry
{
    int x = 0, y = 0, width = 0, height = 0;

    bool operator== (const Geometry& other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
};

std::ostream& operator<< (std::ostream& out, const Geometry& g)
{
    return out << g.width << "x" << g.height << " at (" << g.x << ", " << g.y << ")";
}

// A connection of the test's to the X server the toolkit's own connection opened (which DISPLAY
// need not name: the toolkit takes ":0.0" when it is unset).
Display* openToolkitsServer()
{
    auto* toolkit = toolkitDisplay();
    return toolkit != nullptr ? XOpenDisplay (XDisplayString (toolkit)) : nullptr;
}

// Whether the window is the root's own child, in no window manager's frame: the X server's own
// configure events then say where it is on the screen.
bool isChildOfTheRoot (Display* display, ::Window window)
{
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int numChildren = 0;

    if (XQueryTree (display, window, &root, &parent, &children, &numChildren) != 0 && children != nullptr)
        XFree (children);

    return parent == root;
}

// The X server's own view of a window, on a connection of the test's.
class XServer
{
public:
    XServer() : display (openToolkitsServer()) {}
    ~XServer()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    bool isOpen() const { return display != nullptr; }

    Geometry screen() const
    {
        return { 0, 0, DisplayWidth (display, DefaultScreen (display)), DisplayHeight (display, DefaultScreen (display)) };
    }

    // The window's corner on the screen (through its parents: a window manager puts it in a frame)
    // and its size; zeros when there is no such window.
    Geometry of (::Window window) const
    {
        ::Window root = 0, child = 0;
        int x = 0, y = 0, screenX = 0, screenY = 0;
        unsigned int width = 0, height = 0, border = 0, depth = 0;

        if (XGetGeometry (display, window, &root, &x, &y, &width, &height, &border, &depth) == 0)
            return {};

        XTranslateCoordinates (display, window, root, 0, 0, &screenX, &screenY, &child);
        return { screenX, screenY, (int) width, (int) height };
    }

    // As another client asks it (a window manager turns the request into a move of its frame).
    void move (::Window window, int x, int y) const
    {
        XMoveWindow (display, window, x, y);
        XFlush (display);
    }

    // The minimum and maximum size the window tells the window manager, when both are set.
    std::optional<std::pair<Geometry, Geometry>> sizeLimits (::Window window) const
    {
        XSizeHints hints {};
        long supplied = 0;

        if (XGetWMNormalHints (display, window, &hints, &supplied) == 0 || (hints.flags & (PMinSize | PMaxSize)) != (PMinSize | PMaxSize))
            return std::nullopt;

        return std::make_pair (Geometry { 0, 0, hints.min_width, hints.min_height },
                               Geometry { 0, 0, hints.max_width, hints.max_height });
    }

    // What the toolkit does on its own moves and resizes: size hints of the window's place and
    // size, with no minimum or maximum.
    void replaceSizeHintsWithoutLimits (::Window window) const
    {
        const auto shown = of (window);
        XSizeHints hints {};
        hints.flags = USPosition | USSize;
        hints.x = shown.x;
        hints.y = shown.y;
        hints.width = shown.width;
        hints.height = shown.height;
        XSetWMNormalHints (display, window, &hints);
        XFlush (display);
    }

    // From now on, every place the window is put at on the screen: the window manager's own
    // (synthetic) events say it, and the X server's do while the window is the root's child.
    void watchPlaces (::Window window)
    {
        watchedIsRootChild = isChildOfTheRoot (display, window);
        XSelectInput (display, window, StructureNotifyMask);
        XSync (display, False);
    }

    std::vector<juce::Point<int>> placesSinceWatched() const
    {
        std::vector<juce::Point<int>> places;
        XSync (display, False);

        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);

            if (event.type == ConfigureNotify && (event.xconfigure.send_event || watchedIsRootChild))
                places.push_back ({ event.xconfigure.x, event.xconfigure.y });
        }

        return places;
    }

    // Without serving the message loop: waits until the window has been put at `place` since it
    // was watched (a window manager makes the move first, and then says so).
    bool waitForPlaceWithoutMessageLoop (juce::Point<int> place)
    {
        for (int tries = 0; tries < 1000; ++tries)
        {
            for (const auto& seen : placesSinceWatched())
                seenBefore.push_back (seen);

            if (std::find (seenBefore.begin(), seenBefore.end(), place) != seenBefore.end())
                return true;

            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }

        return false;
    }

    void sync() const { XSync (display, False); }

private:
    Display* display;
    bool watchedIsRootChild = false;
    std::vector<juce::Point<int>> seenBefore;
};

// A window manager's stand-in that will have the window at one place only: whenever the X server
// shows it anywhere else, it moves it back there. Its connection is served by the message loop,
// beside the program's own, and it counts the moves it makes.
class PlaceSnapper
{
public:
    PlaceSnapper (::Window windowIn, juce::Point<int> placeIn)
        : display (openToolkitsServer()), window (windowIn), place (placeIn)
    {
        if (display == nullptr)
            return;

        isRootChild = isChildOfTheRoot (display, window);
        XSelectInput (display, window, StructureNotifyMask);
        XSync (display, False);
        juce::LinuxEventLoop::registerFdCallback (ConnectionNumber (display), [this] (int) { serve(); });
        snap();
    }

    ~PlaceSnapper()
    {
        if (display == nullptr)
            return;

        juce::LinuxEventLoop::unregisterFdCallback (ConnectionNumber (display));
        XCloseDisplay (display);
    }

    bool isOpen() const { return display != nullptr; }
    int moves() const { return count; }

private:
    // Where the last of the window's moves since put it, as a window manager's (synthetic) events
    // say, or the X server's own while the window is the root's child; until the connection's
    // transport has read nothing more (it reads whatever has come whenever it sends, and the
    // socket then has nothing to say).
    void serve()
    {
        do
        {
            std::optional<juce::Point<int>> shown;

            while (XPending (display) > 0)
            {
                XEvent event;
                XNextEvent (display, &event);

                if (event.type == ConfigureNotify && event.xconfigure.window == window
                    && (event.xconfigure.send_event || isRootChild))
                    shown = juce::Point<int> (event.xconfigure.x, event.xconfigure.y);
            }

            if (shown.has_value() && *shown != place)
                snap();
        }
        while (XEventsQueued (display, QueuedAfterReading) > 0);
    }

    void snap()
    {
        XMoveWindow (display, window, place.x, place.y);
        XFlush (display);
        ++count;
    }

    Display* display;
    ::Window window;
    juce::Point<int> place;
    bool isRootChild = false;
    int count = 0;
};

// The bytes of shared memory the process has mapped: the toolkit's drawing images, where the X
// server takes them so (MIT-SHM), and nothing else of a window test's.
std::size_t sharedImageBytes()
{
    std::size_t bytes = 0;

    for (const auto& line : juce::StringArray::fromLines (juce::File ("/proc/self/maps").loadFileAsString()))
    {
        if (! line.contains ("/SYSV"))
            continue;

        const auto range = line.upToFirstOccurrenceOf (" ", false, false);
        const auto start = (std::size_t) range.upToFirstOccurrenceOf ("-", false, false).getHexValue64();
        const auto end = (std::size_t) range.fromFirstOccurrenceOf ("-", false, false).getHexValue64();
        bytes += end - start;
    }

    return bytes;
}

// "Small", "Medium", "Large" and their scales.
float scaleOf (int uiSize) { return uiSize == 1 ? 0.8f : uiSize == 3 ? 1.2f : 1.0f; }

// The desktop's own scale, as run-on-window-manager.sh serves it.
int desktopScale()
{
    const char* scale = std::getenv ("TESSIVOX_DESKTOP_SCALE");
    return scale != nullptr && std::atoi (scale) > 1 ? std::atoi (scale) : 1;
}

// The toolkit takes the desktop's scale only in a standalone application, which the program's own
// main makes it: on such a desktop this test process counts as one too, before the toolkit starts.
const bool countsAsStandaloneApp = []
{
    if (desktopScale() > 1)
        juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };

    return true;
}();
} // namespace

class TESSIVOX_WINDOW_SCALE_SUITE : public StandaloneTest
{
protected:
    void SetUp() override
    {
        StandaloneTest::SetUp();

        if (const char* reason = std::getenv ("TESSIVOX_NO_WINDOW_MANAGER"))
            GTEST_SKIP() << reason;

        // After the toolkit's own connection, which sets Xlib up for threads first.
        ASSERT_FALSE (juce::Desktop::getInstance().getDisplays().displays.isEmpty());
        server = std::make_unique<XServer>();
        ASSERT_TRUE (server->isOpen());
    }

    void TearDown() override
    {
        window = nullptr;
        // The scale is the process's: later tests get the normal one back, after the window has gone.
        juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
        StandaloneTest::TearDown();
    }

    static void storeUiSize (int uiSize)
    {
        UserSettings settings ({});
        settings.setValue ("uiSize", uiSize);
    }

    void open (juce::Point<int> storedCorner)
    {
        settingsFile->setValue ("windowX", storedCorner.x);
        settingsFile->setValue ("windowY", storedCorner.y);

        auto fake = makeFakeManager ({ fakeDevice ("Card") });
        window = std::make_unique<TessivoxWindow> ("Tessivox", juce::Colours::darkgrey, settingsFile.get(), juce::String(),
                                                   channels(), std::move (fake));
        window->setVisible (true);
        ASSERT_EQ (window->getPeer()->getPlatformScaleFactor(), (double) desktop) << "the desktop's scale was not taken";
    }

    // Closing the window keeps its corner; returns what was kept.
    juce::Point<int> close()
    {
        window = nullptr;
        return { settingsFile->getIntValue ("windowX"), settingsFile->getIntValue ("windowY") };
    }

    MainEditor& editor() { return dynamic_cast<MainEditor&> (*window->getPluginHolder().getProcessor()->getActiveEditor()); }

    // As the user picks it on the preferences page.
    void choose (int uiSize)
    {
        auto* page = dynamic_cast<Settings*> (editor().getTabs().getTabContentComponent (MainEditor::preferencesTabIndex));
        ASSERT_NE (page, nullptr);
        page->getUiSizeBox().setSelectedId (uiSize, juce::sendNotificationSync);
    }

    ::Window handle() const { return (::Window) (juce::pointer_sized_uint) window->getPeer()->getNativeHandle(); }

    // The window as it must be at that size with its corner wanted at `corner`: the editor's size
    // at that scale with the title bar and frame, the corner pulled into the screen only as far as
    // the window fits (a window taller than the screen has its title bar at the top edge).
    // On a desktop of scale 2 the toolkit scales by the interface size in the desktop's units, two
    // pixels each.
    Geometry expected (int uiSize, juce::Point<int> corner) const
    {
        const auto scale = scaleOf (uiSize);
        const auto width = juce::roundToInt ((1330.0f + 2.0f) * scale) * desktop;
        const auto height = juce::roundToInt ((900.0f + TessivoxWindow::titleBarHeight + 2.0f) * scale) * desktop;
        const auto screen = server->screen();
        return { juce::jlimit (0, juce::jmax (0, screen.width - width), corner.x),
                 juce::jlimit (0, juce::jmax (0, screen.height - height), corner.y), width, height };
    }

    // Waits until the X server shows the window so, then checks that it stays so: its size
    // limits for the window manager are its size, the editor is laid out at its own size, and
    // a moment later nothing has moved.
    void expectShownAs (const Geometry& wanted, const char* when)
    {
        SCOPED_TRACE (when);
        const auto reached = pumpUntil ([&] { return server->of (handle()) == wanted; }, waitMs);
        EXPECT_TRUE (reached) << "shown as " << server->of (handle()) << ", wanted " << wanted;

        const auto size = Geometry { 0, 0, wanted.width, wanted.height };
        EXPECT_TRUE (pumpUntil ([&] { return server->sizeLimits (handle()) == std::make_pair (size, size); }, waitMs))
            << "size limits for the window manager do not hold the window at " << size.width << "x" << size.height;

        pump (300);
        EXPECT_EQ (server->of (handle()), wanted) << "the window did not stay as it was shown";
        EXPECT_EQ (editor().getBounds(), juce::Rectangle<int> (0, 0, 1330, 900)) << "the editor was laid out into another size";
        EXPECT_EQ (window->getContentComponent()->getBounds().getWidth(), 1330);
        EXPECT_EQ (window->getContentComponent()->getHeight(), 900);

        // The title bar with its close button is on the screen.
        const auto shown = server->of (handle());
        EXPECT_GE (shown.y, 0);
        EXPECT_GE (shown.x, 0);
        EXPECT_LE (shown.x + shown.width, server->screen().width);
    }

    // A corner in pixels of the screen: the same place at any desktop scale.
    juce::Point<int> at (int x, int y) const { return { x * desktop, y * desktop }; }

    // Where the toolkit puts the native window when it takes its place from the window's own
    // units (each the interface size in the desktop's units, each of those `desktop` pixels).
    juce::Point<int> roundedPlace() const
    {
        const auto scale = window->getDesktopScaleFactor();
        const auto onPeer = juce::Point<int> (juce::roundToInt ((float) window->getX() * scale),
                                              juce::roundToInt ((float) window->getY() * scale));
        return juce::Desktop::getInstance().getDisplays().logicalToPhysical (onPeer);
    }

    // The window opened Large at a corner that is no place of its own units, as the X server shows
    // it, and where the toolkit would put it from those units.
    struct HeldOffItsUnits
    {
        Geometry wanted;
        juce::Point<int> rounded;
    };

    void openHeldOffItsUnits (HeldOffItsUnits& placed)
    {
        storeUiSize (3);
        open (at (297, 76));
        placed.wanted = expected (3, at (297, 76));
        expectShownAs (placed.wanted, "at start");
        placed.rounded = roundedPlace();
        ASSERT_NE (placed.rounded, juce::Point<int> (placed.wanted.x, placed.wanted.y))
            << "the window is at its rounded place: nothing is held";
    }

    static constexpr int waitMs = 15000;   // a window manager on a busy machine takes its time
    const int desktop = desktopScale();
    std::unique_ptr<XServer> server;
    std::unique_ptr<TessivoxWindow> window;
};

TEST_F (TESSIVOX_WINDOW_SCALE_SUITE, EachInterfaceSizeChosenBeforeTheStartSizesTheWindowAndItsCornerComesBack)
{
    // 297 is a point that the window's own units at 1.2 cannot name (they step by 1.2 of the
    // desktop's); an odd pixel is none of the desktop's own units at scale 2 (two pixels each).
    for (const auto corner : { at (297, 76), juce::Point<int> (601, 151) })
    {
        for (const int uiSize : { 1, 2, 3 })
        {
            SCOPED_TRACE ("corner " + corner.toString().toStdString() + ", uiSize " + std::to_string (uiSize));
            storeUiSize (uiSize);
            open (corner);
            EXPECT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), scaleOf (uiSize));

            const auto wanted = expected (uiSize, corner);
            expectShownAs (wanted, "at start");
            EXPECT_EQ (close().toString(), juce::Point<int> (wanted.x, wanted.y).toString())
                << "the kept corner is not where the window was";
        }
    }
}

TEST_F (TESSIVOX_WINDOW_SCALE_SUITE, AnInterfaceSizeChosenWhileRunningResizesTheWindowInPlaceAndTheCornerOutlivesIt)
{
    struct Step
    {
        int uiSize;
        juce::Point<int> corner;   // where the window's corner is wanted after the change
    };

    // From Medium at (297, 76): Large is taller than the screen, so its title bar goes to the top
    // edge; Small and Medium keep the corner that Large left.
    storeUiSize (2);
    open (at (297, 76));
    expectShownAs (expected (2, at (297, 76)), "Medium at start");

    for (const auto& step : { Step { 3, at (297, 76) }, Step { 1, at (297, 0) }, Step { 3, at (297, 0) }, Step { 2, at (297, 0) } })
    {
        SCOPED_TRACE ("to uiSize " + std::to_string (step.uiSize));
        choose (step.uiSize);
        ASSERT_TRUE (pumpUntil ([&] { return juce::Desktop::getInstance().getGlobalScaleFactor() == scaleOf (step.uiSize); }));
        expectShownAs (expected (step.uiSize, step.corner), "after the change");
    }

    // Moved by someone else at Small (what a window manager does for the user), closed, and
    // opened at Medium and at Large: the corner comes back to the same pixel, pulled at Large only
    // as far as the screen's height needs.
    choose (1);
    ASSERT_TRUE (pumpUntil ([] { return juce::Desktop::getInstance().getGlobalScaleFactor() == 0.8f; }));
    expectShownAs (expected (1, at (297, 0)), "at Small");   // not moved while its own resize is on its way
    server->move (handle(), at (303, 40).x, at (303, 40).y);
    expectShownAs (expected (1, at (303, 40)), "moved at Small");
    const auto kept = close();
    EXPECT_EQ (kept, at (303, 40));

    for (const int uiSize : { 2, 3, 1 })
    {
        SCOPED_TRACE ("reopened at uiSize " + std::to_string (uiSize));
        storeUiSize (uiSize);
        open (kept);
        const auto wanted = expected (uiSize, kept);
        expectShownAs (wanted, "reopened");
        EXPECT_EQ (close(), juce::Point<int> (wanted.x, wanted.y));
    }
}

TEST_F (TESSIVOX_WINDOW_SCALE_SUITE, FixedSizeHintsReplacedByAnyoneComeBackAtEachInterfaceSize)
{
    // The toolkit replaces the hints on some moves and resizes of its native window that the
    // window never hears of, whenever its connection flushes them: replaced from outside at any
    // moment, they come back at the window's size with nothing else happening to it.
    for (const int uiSize : { 3, 1 })
    {
        SCOPED_TRACE ("uiSize " + std::to_string (uiSize));
        storeUiSize (uiSize);
        open (at (297, 76));
        const auto wanted = expected (uiSize, at (297, 76));
        expectShownAs (wanted, "at start");

        const auto size = Geometry { 0, 0, wanted.width, wanted.height };
        const auto limitsHold = [&] { return server->sizeLimits (handle()) == std::make_pair (size, size); };

        for (int time = 0; time < 3; ++time)
        {
            server->replaceSizeHintsWithoutLimits (handle());
            EXPECT_TRUE (pumpUntil (limitsHold, waitMs)) << "the size limits did not come back after replacement " << time + 1;
        }

        close();
    }
}

TEST_F (TESSIVOX_WINDOW_SCALE_SUITE, AWindowThatHasNotDrawnForAWhileLetsItsImageGoAndDrawsAgainOnItsPixel)
{
    // The toolkit lets go of the image it draws into after three seconds without drawing, and
    // makes a new one by putting the native window at the window's rounded place: at Large, 297 is
    // no place of the window's own units. The image goes while the window is held off that place,
    // and the window comes back to its pixel when it draws again.
    HeldOffItsUnits placed;
    ASSERT_NO_FATAL_FAILURE (openHeldOffItsUnits (placed));
    const auto wanted = placed.wanted;
    const auto rounded = placed.rounded;

    const auto imageBytes = (std::size_t) wanted.width * (std::size_t) wanted.height * 4;

    if (sharedImageBytes() < imageBytes)
        GTEST_SKIP() << "the toolkit's drawing image is not in shared memory on this X server: its going cannot be seen";

    server->watchPlaces (handle());
    EXPECT_TRUE (pumpUntil ([&] { return sharedImageBytes() < imageBytes; }, waitMs)) << "the drawing image was kept";

    window->repaint();
    EXPECT_TRUE (pumpUntil ([&] { return sharedImageBytes() >= imageBytes; }, waitMs)) << "the window did not draw again";
    expectShownAs (wanted, "drawn again");

    // The toolkit's move and the one back, and nothing else.
    const auto places = server->placesSinceWatched();
    EXPECT_LE (places.size(), 4u);

    for (const auto& place : places)
        EXPECT_TRUE (place == juce::Point<int> (wanted.x, wanted.y) || place == rounded) << "the window was put at " << place.toString();

    if (! places.empty())
    {
        EXPECT_EQ (places.back().toString(), juce::Point<int> (wanted.x, wanted.y).toString());
    }
}

TEST_F (TESSIVOX_WINDOW_SCALE_SUITE, AMoveTheToolkitReadInOutsideItsOwnReadingStillReachesTheWindow)
{
    // Another client moves the window, and a call on the toolkit's connection from outside its own
    // reading (as a draw or a move from a timer makes) reads the news into Xlib's queue: the
    // connection then has nothing more to read, and the toolkit would never hear of the move.
    storeUiSize (2);
    open (at (297, 76));
    expectShownAs (expected (2, at (297, 76)), "at start");

    const auto movedTo = at (340, 90);
    server->move (handle(), movedTo.x, movedTo.y);

    // Without serving the message loop: until the X server shows the move (a window manager
    // makes it first).
    for (int tries = 0; tries < 1000 && ! (server->of (handle()) == expected (2, movedTo)); ++tries)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));

    ASSERT_EQ (server->of (handle()), expected (2, movedTo));
    server->sync();
    XSync (toolkitDisplay(), False);

    EXPECT_TRUE (pumpUntil ([&] { return window->getTopLeftInScreenPixels() == movedTo; }, waitMs))
        << "the window still believes it is at " << window->getTopLeftInScreenPixels().toString();
    EXPECT_EQ (close(), movedTo) << "the kept corner is not where the window was";
}

TEST_F (TESSIVOX_WINDOW_SCALE_SUITE, AMoveThatACallOfTheWindowsOwnReadInIsServedWithNothingElseHappening)
{
    // Another client puts the window at its rounded place, as the toolkit does on its own. A call
    // of the window's own that waits for a reply on its watching connection (reading the size
    // hints, as the window does when it hears of a move) reads the news into Xlib's queue before
    // the message loop serves that connection: its socket then has nothing more to read, and
    // nothing else happens to the window.
    HeldOffItsUnits placed;
    ASSERT_NO_FATAL_FAILURE (openHeldOffItsUnits (placed));
    const auto wanted = placed.wanted;
    const auto rounded = placed.rounded;

    server->watchPlaces (handle());
    server->move (handle(), rounded.x, rounded.y);
    ASSERT_TRUE (server->waitForPlaceWithoutMessageLoop (rounded)) << "the X server never showed the move";

    window->moved();   // as the toolkit calls it
    EXPECT_TRUE (pumpUntil ([&] { return server->of (handle()) == wanted; }, waitMs))
        << "the window was left at " << server->of (handle());
}

TEST_F (TESSIVOX_WINDOW_SCALE_SUITE, AWindowManagerThatKeepsMovingTheWindowToItsRoundedPlaceIsLeftToDoSo)
{
    // Each return of the window to its pixel is undone at once: after a few, the window stays
    // where the window manager puts it, says so once, and keeps that corner.
    HeldOffItsUnits placed;
    ASSERT_NO_FATAL_FAILURE (openHeldOffItsUnits (placed));
    const auto wanted = placed.wanted;
    const auto rounded = placed.rounded;

    const auto line = " " + juce::String (TessivoxWindow::leftToWindowManagerLog);
    LogCapture said;
    PlaceSnapper snapper (handle(), rounded);
    ASSERT_TRUE (snapper.isOpen());

    EXPECT_TRUE (pumpUntil ([&] { return said.contains (line); }, waitMs)) << "the window went on returning to its pixel";
    const auto movesWhenSaid = snapper.moves();

    // A loop would go on from here; a return of the window's that was on its way when it gave in
    // lands, and is undone once more.
    pump (1000);
    EXPECT_TRUE (pumpUntil ([&] { return server->of (handle()) == Geometry { rounded.x, rounded.y, wanted.width, wanted.height }; }, waitMs))
        << "the window is at " << server->of (handle());
    EXPECT_LE (snapper.moves(), movesWhenSaid + 1) << "the window manager's stand-in is still moving the window back";
    EXPECT_LE (snapper.moves(), TessivoxWindow::maxReturnsToHeldPlace + 2);
    const auto lines = said.getLines();
    EXPECT_EQ (std::count (lines.begin(), lines.end(), line), 1) << "not said once";
    EXPECT_EQ (close().toString(), rounded.toString()) << "the kept corner is not where the window was";
}
