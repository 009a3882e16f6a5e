// The connection page's password in a real Secret Service: this executable runs on a private
// session bus with a keyring of its own (with-secret-service.sh) and on an X server of its own,
// where no other test's window can take the keyboard focus from a field being typed into. What
// the keyring holds is read with secret-tool, outside the code under test.

#include "editor/ConnectionTab.h"
#include "tests/pages/PagesFixture.h"
#include "tests/settings/SlowKeyring.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

using namespace tessivox::test;

namespace
{
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How long the keyring stays silent when stalled (a test makes it answer sooner once it has looked),
// and what may pass meanwhile on the message thread where the keyring is not waited for. The
// silence ends well inside the credential store's own time-out.
constexpr int keyringAnswerMs = 2000;
constexpr juce::int64 noWaitBoundMs = 1000;

juce::String base64Of (const char* utf8) { return juce::Base64::toBase64 (utf8, std::strlen (utf8)); }

juce::String asterisks (int count) { return juce::String::repeatedString ("*", count); }

juce::int64 millisecondsOf (Clock::duration duration)
{
    return std::chrono::duration_cast<milliseconds> (duration).count();
}

juce::String runTool (const juce::StringArray& command)
{
    juce::ChildProcess tool;

    if (! tool.start (command))
        return "<" + command[0] + " did not start>";

    auto output = tool.readAllProcessOutput();
    tool.waitForProcessToFinish (10000);
    return output;
}

juce::String secretToolLookup() { return runTool ({ "secret-tool", "lookup", "entry", "password" }); }

// Changes the entry behind this process's back, as another program of the user's would.
void secretToolStore (const juce::String& text)
{
    runTool ({ "sh", "-c", "printf '%s' '" + text + "' | secret-tool store --label=other"
                           " xdg:schema com.quorvane.Tessivox.Account entry password" });
}
} // namespace

class PagePasswordSecretTest : public PageTest
{
protected:
    void TearDown() override
    {
        page.reset();

        if (processor != nullptr)
            settings().removeActionListener (&settingsActions);

        PageTest::TearDown();
    }

    // The processor of a project reopened in a new run of the host: the password is in the keyring
    // from an earlier run, and nothing in this process has asked for it yet.
    void makeProcessorOfANewRun()
    {
        processor = std::make_unique<MainProcessor>();
        ASSERT_TRUE (pumpUntil ([this] { return session().getNumWebJobs() == 0; }));
        session().addActionListener (&actions);
        settings().addActionListener (&settingsActions);
    }

    // Runs the message loop until every message posted before this call has been delivered (the
    // queue keeps their order): a broadcast one listener has seen has reached them all.
    static void deliverPending()
    {
        auto delivered = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([delivered] { *delivered = true; });
        ASSERT_TRUE (pumpUntil ([delivered] { return *delivered; }));
    }

    // A key as the window delivers it, to where the keyboard focus is, and the message loop run
    // after it as it runs between a user's keys.
    void pressKeyThroughWindow (const juce::KeyPress& key)
    {
        auto* peer = page->getPeer();
        ASSERT_NE (peer, nullptr);
        peer->handleKeyPress (key);
        pump (5);
    }

    void openPage()
    {
        page = std::make_unique<ConnectionTab> (session());
        putOnScreen (*page, { 100, 100, 800, 700 });
    }

    // A new processor in place of the old one, as a host reopening the project makes.
    void remakeProcessor()
    {
        session().removeActionListener (&actions);
        log.reset();
        processor.reset();
        processor = std::make_unique<MainProcessor>();
        session().addActionListener (&actions);
    }

    // Builds the page, on the screen; how long building it took, in milliseconds.
    juce::int64 timeOpeningPage()
    {
        const auto start = Clock::now();
        page = std::make_unique<ConnectionTab> (session());
        const auto took = millisecondsOf (Clock::now() - start);
        putOnScreen (*page, { 100, 100, 800, 700 });
        return took;
    }

    std::unique_ptr<ConnectionTab> page;
    ActionRecorder settingsActions;
};

// First in the file, so that a run of the whole program still finds a process that has learnt
// nothing of the password; ctest runs every test in a process of its own.
TEST_F (PagePasswordSecretTest, TheFieldIsEmptyUntilTheFirstLookupAnswersThenShowsTheStoredLength)
{
    SlowKeyring keyring;

    if (! keyring.isAvailable())
        GTEST_SKIP() << keyring.whyUnavailable().toStdString();

    if (UserSettings::getPasswordMask().known)
        GTEST_SKIP() << "an earlier test of this run has told the process the password's length; run this one alone";

    const juce::String earlier ("open sesame");
    secretToolStore (base64Of (earlier.toRawUTF8()));
    makeProcessorOfANewRun();

    // The page asks for the length while the keyring is silent, and does not wait for it.
    keyring.stallFor (keyringAnswerMs);
    EXPECT_LT (timeOpeningPage(), noWaitBoundMs);
    EXPECT_EQ (page->getPasswordField().getText(), "");

    page->updateStatus();
    EXPECT_EQ (page->getPasswordField().getText(), "");
    EXPECT_TRUE (keyring.isStalled()) << "the keyring answered before the page was looked at";
    EXPECT_EQ (settingsActions.count (UserSettings::passwordKnownMessage), 0);

    // Its answer shows one asterisk per character of what the keyring holds.
    keyring.answerNow();
    ASSERT_TRUE (pumpUntil ([&] { return settingsActions.count (UserSettings::passwordKnownMessage) == 1; }));
    deliverPending();
    EXPECT_EQ (page->getPasswordField().getText(), asterisks (earlier.length()));
}

TEST_F (PagePasswordSecretTest, WhatIsTypedSurvivesALookupAndTheUpdatesArrivingBetweenTheKeys)
{
    makeProcessor();   // the password, of 15 characters, is in the keyring
    settings().addActionListener (&settingsActions);
    openPage();
    ASSERT_EQ (page->getPasswordField().getText(), asterisks (15));

    auto& field = page->getPasswordField();
    clickThroughWindow (field, field.getLocalBounds().getCentre());
    ASSERT_NE (field.getCurrentTextEditor(), nullptr) << "the field did not open for editing";
    ASSERT_TRUE (field.getCurrentTextEditor()->hasKeyboardFocus (false));

    const juce::String typed ("tr0ub4dor&3");

    for (int i = 0; i < typed.length(); ++i)
    {
        ASSERT_NE (field.getCurrentTextEditor(), nullptr) << "the field closed after " << i << " keys";
        pressKeyThroughWindow (juce::KeyPress (0, 0, typed[i]));
        ASSERT_FALSE (HasFatalFailure());

        if (i == 2)
        {
            // Another program of the user's changes the entry, and a lookup finds its length.
            secretToolStore (base64Of ("abc"));
            std::thread lookup ([this] { settings().lookUpPassword(); });
            const bool broadcast = pumpUntil ([&] { return settingsActions.count (UserSettings::passwordKnownMessage) == 1; });
            lookup.join();
            ASSERT_TRUE (broadcast);
            deliverPending();
            ASSERT_EQ (UserSettings::getPasswordMask().length, 3);
        }
        else if (i == 6)
        {
            // The editor's 250 ms update.
            page->updateStatus();
        }
    }

    ASSERT_NE (field.getCurrentTextEditor(), nullptr) << "the field closed while it was typed into";
    EXPECT_EQ (field.getCurrentTextEditor()->getText(), typed);

    pressKeyThroughWindow (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (pumpUntil ([&] { return field.getCurrentTextEditor() == nullptr; }));

    // What was typed is the password now, and the next update shows its length.
    EXPECT_EQ (secretToolLookup(), base64Of (typed.toRawUTF8()));
    EXPECT_EQ (field.getText(), asterisks (typed.length()));
    page->updateStatus();
    EXPECT_EQ (field.getText(), asterisks (typed.length()));
}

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

TEST_F (PagePasswordSecretTest, ThePageOpensAtOnceWhileTheKeyringAnswersLate)
{
    SlowKeyring keyring;

    if (! keyring.isAvailable())
        GTEST_SKIP() << keyring.whyUnavailable().toStdString();

    makeProcessor();   // the password, of 15 characters, is in the keyring

    // The keyring answers late, and a read of the password (a sign-in's) is waiting on it.
    keyring.stallFor (keyringAnswerMs);
    juce::String readBack;
    std::thread reader ([&] { readBack = settings().getValue ("password"); });

    EXPECT_LT (timeOpeningPage(), noWaitBoundMs);
    EXPECT_EQ (page->getPasswordField().getText(), "***************");
    EXPECT_TRUE (keyring.isStalled()) << "the stall ended before the page was built: nothing was shown";

    keyring.answerNow();
    reader.join();
    EXPECT_EQ (readBack, password);
}

TEST_F (PagePasswordSecretTest, ASignInStartedBeforeThePagesLookupAnsweredSendsTheStoredPassword)
{
    SlowKeyring keyring;

    if (! keyring.isAvailable())
        GTEST_SKIP() << keyring.whyUnavailable().toStdString();

    makeProcessor();
    ASSERT_EQ (secretToolLookup(), password);

    // Another program stores a password of three characters; the project is then reopened while
    // the keyring answers late, and Connect is pressed at once.
    const auto other = juce::Base64::toBase64 ("abc");
    secretToolStore (other);
    ASSERT_EQ (secretToolLookup(), other);

    keyring.stallFor (keyringAnswerMs);
    remakeProcessor();
    EXPECT_LT (timeOpeningPage(), noWaitBoundMs);
    click (page->getConnectButton());
    EXPECT_TRUE (keyring.isStalled()) << "the stall ended before Connect was pressed";
    keyring.answerNow();

    ASSERT_TRUE (pumpUntil ([&] { return actions.count ("server connected") > 0; }, 10000));
    EXPECT_EQ (web.getRequests().back().form[1].second, other);

    // Once the page's lookup has answered, the field shows what the keyring holds.
    EXPECT_TRUE (pumpUntil ([&] { return page->getPasswordField().getText() == "***"; }));
}

TEST_F (PagePasswordSecretTest, TheSessionGoesAtOnceWhileItsKeyringCallsWait)
{
    SlowKeyring keyring;

    if (! keyring.isAvailable())
        GTEST_SKIP() << keyring.whyUnavailable().toStdString();

    makeProcessor();

    // A processor alone (a host scanning its plug-ins) asks the keyring nothing: once the server
    // list has come, no job waits on the stalled keyring.
    keyring.stallFor (keyringAnswerMs);
    remakeProcessor();
    ASSERT_TRUE (pumpUntil ([&] { return session().getNumWebJobs() == 0; }));

    // The page's lookup and a sign-in both wait on the keyring.
    openPage();
    session().signIn();
    ASSERT_TRUE (pumpUntil ([&] { return session().getNumWebJobs() == 2; }));

    page.reset();
    session().removeActionListener (&actions);
    const auto start = Clock::now();
    processor.reset();
    EXPECT_LT (millisecondsOf (Clock::now() - start), noWaitBoundMs);
    EXPECT_TRUE (keyring.isStalled()) << "the stall ended before the session went";

    // Leaving the calls unanswered said nothing about the keyring: the next session uses it.
    keyring.waitUntilAnswering();
    processor = std::make_unique<MainProcessor>();
    session().addActionListener (&actions);
    EXPECT_EQ (settings().getValue ("password"), password);
    EXPECT_TRUE (CredentialStore::isSecretServiceAvailable());
}
