// The connection page's password in a real Secret Service: this executable runs on a private
// session bus with a keyring of its own (with-secret-service.sh) and on a display. What the
// keyring holds is read with secret-tool, outside the code under test.

#include "editor/ConnectionTab.h"
#include "tests/pages/PagesFixture.h"

using namespace tessivox::test;

namespace
{
juce::String secretToolLookup()
{
    juce::ChildProcess tool;

    if (! tool.start (juce::StringArray { "secret-tool", "lookup", "entry", "password" }))
        return "<secret-tool did not start>";

    auto output = tool.readAllProcessOutput();
    tool.waitForProcessToFinish (10000);
    return output;
}
} // namespace

class PagePasswordSecretTest : public PageTest
{
protected:
    void TearDown() override
    {
        page.reset();
        PageTest::TearDown();
    }

    void openPage()
    {
        page = std::make_unique<ConnectionTab> (session());
        putOnScreen (*page, { 100, 100, 800, 700 });
    }

    std::unique_ptr<ConnectionTab> page;
};

TEST_F (PagePasswordSecretTest, TheTypedPasswordLivesOnlyInTheKeyring)
{
    makeProcessor();
    openPage();

    typeInto (page->getPasswordField(), "correct horse");
    const auto stored = juce::Base64::toBase64 ("correct horse");
    EXPECT_EQ (secretToolLookup(), stored);
    EXPECT_FALSE (settings().getFile().loadFileAsString().contains ("password"));

    // Signing in sends it, and neither it nor its Base64 reaches the log.
    ASSERT_TRUE (RoadTest::connect());
    EXPECT_EQ (web.getRequests().back().form[1].second, stored);

    for (const auto& line : log->getLines())
    {
        EXPECT_FALSE (line.contains ("correct horse")) << line;
        EXPECT_FALSE (line.contains (stored)) << line;
    }

    // A page opened later shows its length from the keyring, never its text.
    page.reset();
    openPage();
    EXPECT_EQ (page->getPasswordField().getText(), "*************");

    // A new account has no password: the keyring entry goes.
    settings().setValue ("password", juce::String());
    session().sendActionMessage ("account created");
    ASSERT_TRUE (pumpUntil ([&] { return page->getPasswordField().getText().isEmpty(); }));
    EXPECT_EQ (secretToolLookup(), "");
}
