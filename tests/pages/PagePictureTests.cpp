// Pictures of the connection, preferences and schedule pages and of the guided tour with the
// stand-in art, compared with the baselines in tests/pages/baselines within a tolerance. After an
// intended change, write new baselines with: cmake --build build --target update-page-baselines

#include "editor/ConnectionTab.h"
#include "editor/Settings.h"
#include "editor/WizardComp.h"
#include "tests/pages/ScheduleFixture.h"
#include "tests/support/gui/Baselines.h"

using namespace tessivox::test;

namespace
{
const juce::File baselines (TESSIVOX_PAGES_BASELINES);

// The page on a dark ground, as the editor shows it.
juce::Image onGround (juce::Component& page)
{
    juce::Image picture (juce::Image::ARGB, page.getWidth(), page.getHeight(), true);
    juce::Graphics g (picture);
    g.fillAll (juce::Colour (0xff262628));
    g.drawImageAt (snapshot (page), 0, 0);
    return picture;
}
} // namespace

class PagePictureTest : public ScheduleTest
{
};

TEST_F (PagePictureTest, ConnectionPreferencesAndTourMatchTheirBaselines)
{
    makeOfflineProcessor();
    settings().setValue ("logFileName", "/home/player/Desktop/Quorvane.txt");
    settings().setValue ("serverPort", 47300);

    ConnectionTab connection (session());
    connection.setBounds (0, 0, 640, 720);
    connection.updateStatus();
    connection.getUplinkGraph().setEnabled (false);
    connection.getDownlinkGraph().setUnderflow();

    for (int i = 0; i < 60; ++i)
        connection.getDownlinkGraph().addValue (0.5f + 0.4f * std::sin ((float) i * 0.2f));

    pump (50);
    compareWithBaseline (onGround (connection), baselines, "connection");

    Settings preferences (session());
    preferences.setBounds (0, 0, 1280, 816);
    pump (50);
    compareWithBaseline (onGround (preferences), baselines, "preferences");

    juce::TabbedComponent host (juce::TabbedButtonBar::TabsAtTop);
    WizardComp tour (session(), host);
    tour.setSize (350, 180);
    tour.showStep();
    compareWithBaseline (onGround (tour), baselines, "tour-first-step");
}

TEST_F (PagePictureTest, ScheduleWithReservationsMatchesItsBaseline)
{
    connectStudio();
    openPage();
    chooseDevices ({ 1, 2, 3, 4 });
    report (50.0f, { { compressor, today (10, 30), today (11, 0), "player@example.com", 7 },
                     { multiband, today (9, 0), today (11, 0), "someone@else.com" },
                     { equaliser, today (12, 0), today (13, 30), "someone@else.com" } },
            partnerChain);

    // A selection in progress over 13:00 to 13:30.
    mouseMove (*page, { 500, 60 + 21 * 12 });
    mouseDown (*page, { 500, 60 + 21 * 12 });
    mouseDrag (*page, { 500, 60 + 21 * 14 - 3 });
    pump (50);

    compareWithBaseline (onGround (*page), baselines, "schedule");
    mouseUp (*page, { 500, 60 + 21 * 14 - 3 });
}
