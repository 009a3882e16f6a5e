// Both plug-ins' editors in a host where the desktop is not what a desktop session gives:
//
//   - BareDisplay: an X server of its own with no window manager, where nobody has made the
//     window manager's atoms (WM_STATE, WM_PROTOCOLS...). The host shows the editor in a window of
//     its own and closes it, several times; the plug-in must put no window of its own on the
//     desktop, neither while the editor is built nor while it is open.
//   - NoDisplay: DISPLAY unset. A VST3 host that asks for the plug-in's view gets one or none, and
//     the plug-in goes on working.
//
// The program runs each group in its own setting (see CMakeLists.txt). It is a host built on
// JUCE's hosting classes; like such hosts it keeps X errors from ending the process: on a server
// without those atoms every JUCE window draws some, the host's own windows included.

#include "PluginHost.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <set>
#include <unistd.h>

namespace
{
using tessivox::test::loadBuiltPlugin;
using tessivox::test::pumpMessages;

int keepGoingOnXError (Display*, XErrorEvent*) { return 0; }

// The desktop windows of this process that the host did not make: whatever the plug-in put on the
// desktop itself. A desktop window is a top-level window that names its process (_NET_WM_PID), as
// every window of the toolkit's does; the host's are its toolkit's peers.
class DesktopWindows
{
public:
    DesktopWindows() : display (XOpenDisplay (nullptr)) {}
    ~DesktopWindows()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    bool isOpen() const { return display != nullptr; }

    std::vector<juce::String> notTheHosts() const
    {
        std::set<::Window> host;

        for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
            host.insert ((::Window) (juce::pointer_sized_uint) juce::ComponentPeer::getPeer (i)->getNativeHandle());

        XSync (display, False);
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        std::vector<juce::String> found;

        // Looked up, never made: with no such atom no window names its process.
        const auto pidAtom = XInternAtom (display, "_NET_WM_PID", True);

        if (pidAtom == None || XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
            return found;

        for (unsigned int i = 0; i < count; ++i)
        {
            XWindowAttributes attributes {};

            if (host.count (children[i]) == 0 && namesThisProcess (children[i], pidAtom)
                && XGetWindowAttributes (display, children[i], &attributes) != 0)
                found.push_back (juce::String::formatted ("0x%lx %dx%d", children[i], attributes.width, attributes.height)
                                 + (attributes.map_state == IsViewable ? " shown" : " hidden"));
        }

        XFree (children);
        return found;
    }

private:
    bool namesThisProcess (::Window window, Atom pidAtom) const
    {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        bool ours = false;

        if (XGetWindowProperty (display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data)
                == Success
            && data != nullptr)
        {
            ours = type == XA_CARDINAL && format == 32 && items == 1
                && *reinterpret_cast<unsigned long*> (data) == (unsigned long) getpid();
        }

        if (data != nullptr)
            XFree (data);

        return ours;
    }

    Display* display;
};

std::string describe (const std::vector<juce::String>& windows)
{
    return juce::StringArray (windows.data(), (int) windows.size()).joinIntoString ("; ").toStdString();
}
} // namespace

class BareDisplay : public ::testing::TestWithParam<const char*> {};

TEST_P (BareDisplay, TheEditorOpensAndClosesWithNoWindowOfItsOwn)
{
    DesktopWindows desktop;
    ASSERT_TRUE (desktop.isOpen()) << "run on an X server";

    auto plugin = loadBuiltPlugin (GetParam());
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (desktop.notTheHosts(), std::vector<juce::String>()) << "after loading: " << describe (desktop.notTheHosts());

    for (int round = 0; round < 3; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        pumpMessages (200);
        EXPECT_EQ (desktop.notTheHosts(), std::vector<juce::String>()) << "built: " << describe (desktop.notTheHosts());

        {
            juce::DocumentWindow window ("Host", juce::Colours::black, 0, true);
            window.setContentNonOwned (editor.get(), true);
            window.setVisible (true);
            pumpMessages (400);

            EXPECT_EQ (editor->getWidth(), 1330);
            EXPECT_EQ (editor->getHeight(), 900);
            EXPECT_EQ (desktop.notTheHosts(), std::vector<juce::String>()) << "open: " << describe (desktop.notTheHosts());

            window.clearContentComponent();
        }

        editor.reset();
        pumpMessages (100);
        EXPECT_EQ (plugin->getActiveEditor(), nullptr);
        EXPECT_EQ (desktop.notTheHosts(), std::vector<juce::String>()) << "closed: " << describe (desktop.notTheHosts());
    }

    plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Formats, BareDisplay, ::testing::Values ("VST3", "VST"));

TEST (NoDisplay, AVst3HostAskingForTheViewGetsOneOrNoneAndThePluginGoesOn)
{
    ASSERT_EQ (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}), juce::String()) << "run with DISPLAY unset";

    auto plugin = loadBuiltPlugin ("VST3");
    ASSERT_NE (plugin, nullptr);

    for (int round = 0; round < 2; ++round)
    {
        // The host's window for the view asks the plug-in for it; nothing is shown.
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        pumpMessages (100);
        editor.reset();
        pumpMessages (50);
    }

    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    plugin->processBlock (buffer, midi);
    EXPECT_EQ (plugin->getLatencySamples(), 86400);
    plugin->releaseResources();
}

int main (int argc, char** argv)
{
    XSetErrorHandler (keepGoingOnXError);
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
