// The "Buy" and help buttons open the web page the deployment names, and only an absolute https
// address: a bad or hostile setting opens nothing.

#include "tests/standard/PanelFixture.h"

#include "core/SafeXml.h"
#include "panels/framework/PanelSets.h"
#include "core/WebPages.h"

namespace tessivox::test
{
namespace
{
TEST (WebPages, OnlyAbsoluteHttpsAddressesWithAHostAreOpened)
{
    const std::pair<const char*, bool> cases[] = {
        { "https://maker.test.invalid/ar1", true },
        { "HTTPS://Maker.test.invalid/x?y=1", true },
        { "https://video.example.com/watch?v=a&b=2", true },
        { "HTTPS://Example.com:8443/x", true },
        { "http://maker.test.invalid/", false },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "https://", false },
        { "https:///path", false },
        { "https://maker.test.invalid/a b", false },
        { "https://maker.test.invalid/\n", false },
        { "https://user@maker.test.invalid/", false },
        { "https://user:pw@example.com/", false },
        { "example.com", false },
        { "/usr/bin/xterm", false },
        { "", false },
    };

    // Streaming the address into the message names the failing row, since all rows share this one
    // expectation.
    for (const auto& [address, safe] : cases)
        EXPECT_EQ (webpages::isSafePage (address), safe) << address;

    // Nothing refused ever reaches the launcher.
    int launches = 0;
    // The fake launcher stands in for the real one and returns true, so the true result expected
    // from the second open below is the launcher's own answer.
    webpages::setLauncherForTests ([&] (const juce::URL&) { ++launches; return true; });
    EXPECT_FALSE (webpages::open (juce::URL ("file:///etc/passwd")));
    EXPECT_TRUE (webpages::open (juce::URL ("https://maker.test.invalid/")));
    // The lambda refers to the local counter, so it has to be removed before the test returns.
    webpages::setLauncherForTests ({});
    // Of the two open calls only the https one may count; a 2 would mean the file address was
    // handed on before being refused.
    EXPECT_EQ (launches, 1);
}

// Builds a session whose deployment names three pages and records what the buttons open instead of
// starting a browser.
class WebPageTest : public PanelTest
{
protected:
    // The pages join the deployment file the fixture wrote; the session reads it when built.
    void beforeProcessor() override
    {
        // The fixture must have written this file already. The assertions below leave only this
        // function when they fail, so no launcher is installed then.
        const auto file = folders.commonProductFolder().getChildFile ("deployment.xml");
        auto deployment = readXmlFileSafely (file);
        ASSERT_NE (deployment, nullptr);

        auto* browser = deployment->createNewChildElement ("browser");
        const std::pair<const char*, const char*> pages[] = { { "IA_LH95 buy", "https://maker.test.invalid/lh95" },
                                                              { "LG_AR1 buy", "http://maker.test.invalid/ar1" },
                                                              { "MA_VAMU help", "https://maker.test.invalid/vamu" } };

        // A key is the panel's name, a space and the button's kind, such as "IA_LH95 buy". The
        // second address is plain http on purpose, for the test that expects nothing to open.
        for (const auto& [key, address] : pages)
        {
            auto* page = browser->createNewChildElement ("page");
            page->setAttribute ("key", key);
            page->setAttribute ("address", address);
        }

        ASSERT_TRUE (deployment->writeTo (file));
        // The query part is kept in the recorded text, so a lost parameter would show up in a
        // comparison.
        webpages::setLauncherForTests ([this] (const juce::URL& page) { opened.add (page.toString (true)); return true; });
    }

    void TearDown() override
    {
        // The launcher captures this fixture, so it goes first, before the base class takes the
        // session down.
        webpages::setLauncherForTests ({});
        PanelTest::TearDown();
    }

    // Every control value of an instance.
    std::vector<float> values (const juce::String& instance)
    {
        // Values stay in the order of the parameter list, which lets two results be compared
        // position by position.
        std::vector<float> all;

        for (auto* p : session().getDeviceParams (instance))
            all.push_back (p->getValue());

        return all;
    }

    juce::StringArray opened;
};

TEST_F (WebPageTest, BuyOpensTheProductPageOnceAndChangesNothing)
{
    auto panel = make<IA_LH95> ("IA_LH95");
    auto& buy = rowWidget<juce::TextButton> (*panel, 0);
    EXPECT_EQ (session().getDeployment().getBrowserPage ("IA_LH95 buy"), "https://maker.test.invalid/lh95");
    EXPECT_EQ (panel->getRowPage (0).toString (true), "https://maker.test.invalid/lh95");
    EXPECT_EQ (buy.getButtonText(), "Buy");
    EXPECT_EQ (buy.getName(), "");
    EXPECT_EQ (buy.findColour (juce::TextButton::buttonColourId).getARGB(), 0xFF610000u);
    // JUCE draws the last child on top and offers it mouse clicks first, so this checks that no
    // other child covers the button.
    EXPECT_EQ (panel->getChildComponent (panel->getNumChildComponents() - 1), &buy);

    panel->setLinkMode (EquipComp::linkAbsolute);
    pumpMessages (20);
    // Taken after the messages have run, so that anything the change of link mode set off is not
    // blamed on the click.
    const auto before = values ("IA_LH95_1");

    clickButton (buy);
    // Equality with a one-entry list also fails if the click opened the page twice.
    EXPECT_EQ (opened, juce::StringArray ("https://maker.test.invalid/lh95"));
    EXPECT_EQ (values ("IA_LH95_1"), before);

    // Clicking a switch opens nothing.
    clickButton (control<juce::Button> (*panel, 2));
    EXPECT_EQ (opened.size(), 1);
}

TEST_F (WebPageTest, HelpButtonOfMaVamu)
{
    auto panel = make<MA_VAMU> ("MA_VAMU");
    // The help button is the last row of the panel's table, hence the size less one.
    auto& help = rowWidget<juce::TextButton> (*panel, (int) panel->getTable().items.size - 1);
    EXPECT_EQ (help.getButtonText(), "?");
    EXPECT_EQ (help.getTooltip(), "Compression\nLink Tips");
    EXPECT_EQ (help.getBounds(), juce::Rectangle<int> (440, 137, 18, 18));
    EXPECT_EQ (help.findColour (juce::TextButton::textColourOffId).getARGB(), 0xA9A9A900u);
    EXPECT_EQ (help.findColour (juce::TextButton::buttonColourId).getARGB(), 0x0C0C0C00u);

    clickButton (help);
    EXPECT_EQ (opened, juce::StringArray ("https://maker.test.invalid/vamu"));
}

TEST_F (WebPageTest, AnAddressThatIsNotHttpsOpensNothing)
{
    // LG_AR1 has no parameters of its own; it borrows a list long enough for its five controls.
    auto panel = createFirstSetPanel ("LG_AR1", session(), record ("LG_AR1", "LG_AR1_1"),
                                      &session().getDeviceParams ("RND_MBP_1"), {});
    // A cast to a reference throws for another panel type, so the test stops here instead of
    // working on a wrong object.
    auto& standard = dynamic_cast<StandardPanel&> (*panel);
    // Rows count from 0: the five controls take 0 to 4 and the button follows.
    const auto buyRow = 5;
    auto& buy = rowWidget<juce::TextButton> (standard, buyRow);
    EXPECT_EQ (buy.getButtonText(), "Buy");
    // The deployment does hold an entry for this button, but with http, so the row ends up with no
    // page.
    EXPECT_TRUE (standard.getRowPage (buyRow).isEmpty());

    clickButton (buy);
    EXPECT_TRUE (opened.isEmpty());
}
} // namespace
} // namespace tessivox::test
