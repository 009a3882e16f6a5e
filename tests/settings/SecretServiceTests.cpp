/*
 * Checks that the account password is kept in the Secret Service and not in the settings file,
 * including the move of a password left in an older file. Each test drives the settings object and
 * then looks at both places: the service through secret-tool, a separate process, and the file
 * through its text. The service is shared by the tests, so its entry is cleared before each one.
 * Broadcasts arrive through the message loop, so tests that count them pump messages first.
 */
#include "tests/settings/UserSettingsFixture.h"

#include <gtest/gtest.h>

// This executable runs on a private session bus with a Secret Service of its own
// (with-secret-service.sh); the entries it makes are checked with secret-tool, outside the code
// under test.

using tessivox::test::UserSettingsTest;
using tessivox::test::base64Of;
using tessivox::test::passwordMaskCases;

namespace
{
// The result holds what the tool wrote to its error stream too, so a complaint from it fails a
// comparison with an expected entry. When there is no entry the lookup prints nothing, which is
// why the tests compare with an empty string.
juce::String runSecretTool (const juce::StringArray& arguments)
{
    juce::ChildProcess tool;
    juce::StringArray command ("secret-tool");
    command.addArray (arguments);

    if (! tool.start (command))
        return "<secret-tool did not start>";

    // The output is read to its end before the wait, so the tool cannot block on a full pipe.
    auto output = tool.readAllProcessOutput();
    tool.waitForProcessToFinish (10000);
    return output;
}

juce::String entryInSecretService() { return runSecretTool ({ "lookup", "entry", "password" }); }

void clearSecretService() { runSecretTool ({ "clear", "entry", "password" }); }

// Replaces the entry behind this process's back, as another program of the user's would.
void storeBehindTheProgramsBack (const juce::String& text)
{
    juce::ChildProcess tool;
    // The text goes in as $0 of the shell command and not as part of it, so the shell does not
    // interpret its characters, and printf adds no newline that could end up in the entry.
    const auto started = tool.start (juce::StringArray { "sh", "-c", "printf '%s' \"$0\" | secret-tool store --label=other"
                                                         " xdg:schema com.quorvane.Tessivox.Account entry password", text });
    ASSERT_TRUE (started) << "secret-tool did not start";
    tool.readAllProcessOutput();
    ASSERT_TRUE (tool.waitForProcessToFinish (10000));
    ASSERT_EQ (entryInSecretService(), text);
}

// Counts the settings' "password known" broadcasts.
struct LookupAnswers : juce::ActionListener
{
    void actionListenerCallback (const juce::String& message) override
    {
        if (message == UserSettings::passwordKnownMessage)
            ++count;
    }

    int count = 0;
};

class SecretServiceTest : public UserSettingsTest
{
protected:
    void SetUp() override
    {
        // The temporary folder is new for each test but the service is not: without the clearing,
        // an entry left by an earlier test would be found here.
        UserSettingsTest::SetUp();
        clearSecretService();
    }
};
} // namespace

TEST_F (SecretServiceTest, ALegacyPasswordMovesIntoTheSecretServiceAndOutOfTheFile)
{
    writeSettings (R"(email="a@b.c" password="bGVnYWN5LXB3" delaySize="3")");

    {
        UserSettings settings (deployment());
        EXPECT_TRUE (CredentialStore::isSecretServiceAvailable());
        // Nothing has been asked of the settings yet, so the move must have happened in the
        // constructor.
        EXPECT_EQ (entryInSecretService(), "bGVnYWN5LXB3");
        EXPECT_EQ (storedSetting ("password"), "<missing>");
        EXPECT_FALSE (settingsFile().loadFileAsString().contains ("bGVnYWN5LXB3"));
        EXPECT_EQ (storedSetting ("delaySize"), "3");
        EXPECT_EQ (settings.getValue ("password"), "bGVnYWN5LXB3");
    }

    // The next start finds it in the Secret Service, not in the file.
    UserSettings again (deployment());
    EXPECT_EQ (again.getValue ("password"), "bGVnYWN5LXB3");
    EXPECT_FALSE (settingsFile().loadFileAsString().contains ("bGVnYWN5LXB3"));
}

TEST_F (SecretServiceTest, ALegacyPasswordReplacesTheStoredOneAndAnEmptyOneMovesNothing)
{
    {
        UserSettings settings (deployment());
        settings.setValue ("password", "b2xk");
    }
    ASSERT_EQ (entryInSecretService(), "b2xk");

    writeSettings (R"(password="")");
    {
        // The empty attribute is taken out of the file, but the entry already in the service must
        // not be overwritten by it.
        UserSettings settings (deployment());
        EXPECT_EQ (entryInSecretService(), "b2xk");
        EXPECT_EQ (storedSetting ("password"), "<missing>");
    }

    writeSettings (R"(password="bmV3")");
    UserSettings settings (deployment());
    EXPECT_EQ (entryInSecretService(), "bmV3");
    EXPECT_EQ (settings.getValue ("password"), "bmV3");
}

TEST_F (SecretServiceTest, SettingThePasswordWritesTheSecretServiceOnly)
{
    UserSettings settings (deployment());
    juce::StringArray messages;
    struct Listener : juce::ActionListener
    {
        juce::StringArray& messages;
        explicit Listener (juce::StringArray& m) : messages (m) {}
        void actionListenerCallback (const juce::String& message) override { messages.add (message); }
    } listener (messages);
    // The listener must be removed before it goes out of scope, since the settings hold a pointer
    // to it.
    settings.addActionListener (&listener);

    settings.setValue ("password", "c2VjcmV0");
    EXPECT_EQ (entryInSecretService(), "c2VjcmV0");
    EXPECT_EQ (settings.getValue ("password"), "c2VjcmV0");
    EXPECT_FALSE (settingsFile().loadFileAsString().contains ("c2VjcmV0"));

    settings.setValue ("password", "");
    EXPECT_EQ (entryInSecretService(), "");
    EXPECT_EQ (settings.getValue ("password"), "");

    // Clearing what is already gone is no failure of the Secret Service.
    settings.setValue ("password", "");
    EXPECT_TRUE (CredentialStore::isSecretServiceAvailable());

    EXPECT_TRUE (tessivox::test::pumpUntil ([&] { return messages.size() == 3; }));
    // One message for each of the three setValue calls, also for the last, which had nothing left
    // to clear.
    EXPECT_EQ (messages, juce::StringArray ({ "settings updated", "settings updated", "settings updated" }));
    settings.removeActionListener (&listener);
}

TEST_F (SecretServiceTest, TheLookupsMaskCountsTheCharactersOfWhatTheSecretServiceHolds)
{
    UserSettings settings (deployment());
    LookupAnswers answers;
    settings.addActionListener (&answers);

    for (const auto& c : passwordMaskCases())
    {
        // What this process stored last is not what the lookup finds.
        settings.setValue ("password", base64Of ("twenty characters!!!"));
        // The text has 6 + 1 + 10 + 3 = 20 characters. A lookup that kept the mask of the last
        // stored password would still report 20 below.
        ASSERT_EQ (UserSettings::getPasswordMask().length, 20);

        // An empty case stands for no entry at all, not for an entry with empty text.
        if (c.stored.isEmpty())
            clearSecretService();
        else
            storeBehindTheProgramsBack (c.stored);

        const auto before = answers.count;
        settings.lookUpPassword();

        // The mask is read before messages are pumped: it must be right as soon as the lookup
        // returns, while the broadcast comes later.
        const auto mask = UserSettings::getPasswordMask();
        EXPECT_TRUE (mask.known) << c.stored;
        EXPECT_EQ (mask.length, c.length) << c.stored;
        EXPECT_TRUE (tessivox::test::pumpUntil ([&] { return answers.count > before; })) << c.stored;
    }

    settings.removeActionListener (&answers);
}
