#include "editor/ConnectionTab.h"
#include "tests/pages/PagesFixture.h"

using namespace tessivox::test;

class AccountDialogTest : public PageTest
{
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        makeProcessor();
        page = std::make_unique<ConnectionTab> (session());
        putOnScreen (*page, { 100, 100, 800, 700 });
    }

    void TearDown() override
    {
        dismissModals();
        page.reset();
        PageTest::TearDown();
    }

    CreateAccountDialog& dialog() { return page->getAccountDialog(); }

    int addRequests() const
    {
        int n = 0;

        for (const auto& request : web.getRequests())
            if (request.path == "/wp-json/qrv/v1/add")
                ++n;

        return n;
    }

    // Types the address, presses "Create" and waits until the page shows the outcome.
    void create (const juce::String& address, const juce::String& outcome)
    {
        typeInto (dialog().getEmailField(), address);
        click (dialog().getCreateButton());
        ASSERT_TRUE (pumpUntil ([&]
        {
            page->updateStatus();
            return dialog().getMessageLabel().getText() == outcome;
        })) << dialog().getMessageLabel().getText();
    }

    juce::uint32 messageColour() { return dialog().getMessageLabel().findColour (juce::Label::textColourId).getARGB(); }

    std::unique_ptr<ConnectionTab> page;
};

TEST_F (AccountDialogTest, OpensAsADialogAndChecksTheAddressBeforeAsking)
{
    click (page->getCreateAccountButton());
    auto* window = page->getAccountWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), "Create Account");
    EXPECT_TRUE (window->isCurrentlyModal());
    EXPECT_EQ (window->getContentComponent(), &dialog());

    // Sized 500 x 195 (a window without a window manager's frame may give it a little more).
    EXPECT_GE (dialog().getWidth(), 500);
    EXPECT_GE (dialog().getHeight(), 195);

    create ("nobody.example.com", "Error - invalid email");
    EXPECT_EQ (messageColour(), 0xffbf0000);
    EXPECT_EQ (addRequests(), 0);

    // "OK" clears the line and the field and closes the window; the dialog stays with the page.
    click (dialog().getOkButton());
    ASSERT_TRUE (pumpUntil ([&] { return page->getAccountWindow() == nullptr; }));
    EXPECT_EQ (session().getAccountText(), "");
    EXPECT_EQ (dialog().getEmailField().getText(), "");

    // Shown again, the dialog is there as it was left.
    click (page->getCreateAccountButton());
    ASSERT_NE (page->getAccountWindow(), nullptr);
    EXPECT_EQ (page->getAccountWindow()->getContentComponent(), &dialog());
}

TEST_F (AccountDialogTest, EachOutcomeShowsItsTextAndColour)
{
    struct Case
    {
        const char* reply;
        const char* text;
        juce::uint32 colour;
    };

    const Case cases[] = {
        { R"({"response":"exists"})", "Error - account already exists.", 0xffbf0000 },
        { R"({"response":"failed"})", "Error - account creation failed.  Try again later.", 0xffbf0000 },
        { "<html>not json</html>", "Error - account creation failed.  Try again later.", 0xffbf0000 },
        { R"({"response":"created"})", "Account successfully created.  Password email sent.", 0xff90ee90 },
    };

    click (page->getCreateAccountButton());
    ASSERT_NE (page->getAccountWindow(), nullptr);

    for (const auto& c : cases)
    {
        web.setReply ("wp-json/qrv/v1/add", { 200, c.reply });
        session().setAccountText ({});
        create ("  New.User@Example.COM ", c.text);
        EXPECT_EQ (messageColour(), c.colour) << c.text;
    }

    const auto request = web.getRequests().back();
    EXPECT_EQ (request.path, "/wp-json/qrv/v1/add");
    ASSERT_EQ (request.form.size(), 2u);
    EXPECT_EQ (request.form[0], std::make_pair (juce::String ("email"), juce::String ("new.user@example.com")));
    EXPECT_EQ (request.form[1], std::make_pair (juce::String ("version"), juce::String ("08010c")));

    // The new account: its address in the page's field, and no password anywhere.
    ASSERT_TRUE (pumpUntil ([&] { return page->getEmailField().getText() == "new.user@example.com"; }));
    EXPECT_EQ (page->getPasswordField().getText(), "");
    EXPECT_EQ (settings().getValue ("password"), "");
    EXPECT_EQ (settings().getValue ("email"), "new.user@example.com");
}

TEST_F (AccountDialogTest, ClosingTheWindowOtherwiseKeepsTheLineForTheNextShowing)
{
    click (page->getCreateAccountButton());
    create ("nobody", "Error - invalid email");

    // Escape closes the window and leaves the line and the address as they were.
    pressKey (*page->getAccountWindow(), juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (pumpUntil ([&] { return page->getAccountWindow() == nullptr; }));
    EXPECT_EQ (session().getAccountText(), "Error - invalid email");
    EXPECT_EQ (dialog().getEmailField().getText(), "nobody");

    // Closing the page with the window open takes the window with it.
    click (page->getCreateAccountButton());
    juce::Component::SafePointer<juce::DialogWindow> window (page->getAccountWindow());
    ASSERT_NE (window, nullptr);
    page.reset();
    EXPECT_EQ (window, nullptr);
}
