#pragma once

// A processor connected to the studio stand-in with its file store, the stand-in art and the
// project's look and feel, for the offline pages; with helpers for their questions and for the
// host's transport.

#include "offline/OfflineHost.h"
#include "panels/framework/MyLookAndFeel.h"
#include "tests/filestore/FileStoreFixture.h"
#include "tests/support/TestPlayHead.h"
#include "tests/support/gui/GuiFixture.h"

namespace tessivox::test
{
class OfflineTest : public FileStoreTest
{
protected:
    OfflineTest();
    ~OfflineTest() override;

    void SetUp() override;
    void TearDown() override;

    // Pages and dialogs the test built go before the session.
    virtual void destroyPages() {}

    // A plug-in in a host that decides the bounce format; the standalone program.
    static OfflineHost plugin() { return OfflineHost::make (false, false, false); }
    static OfflineHost standalone() { return OfflineHost::make (true, false, false); }

    // The alert window that is modal now, or null; its button of that text pressed.
    static juce::AlertWindow* currentAlert();
    static bool press (const juce::String& buttonText);
    static juce::String alertText();

    // Waits for a modal alert window to show.
    static bool waitForAlert (int timeoutMs = 3000);

    // One host block under a play head that plays or not.
    void hostBlock (bool playing);

    // Messages of a type the stand-in received since the last clearFrames().
    std::vector<std::shared_ptr<const ClientAudio::msg_base>> sent (ClientAudio::msg_type type) const;

    // Waits until `count` messages of the type arrived; returns all of that type.
    std::vector<std::shared_ptr<const ClientAudio::msg_base>> waitForSentType (ClientAudio::msg_type type, int count = 1,
                                                                              int timeoutMs = 5000);

    // A file of the stand-in's store, announced in a fresh directory.
    juce::String addServerFile (const std::string& name, const std::string& parent, int samples, int channels = 2,
                                int rate = 48000);

    ScopedStandinArt art;
    std::unique_ptr<MyLookAndFeel> lookAndFeel;

private:
    std::unique_ptr<TestPlayHead> playHead;
};
} // namespace tessivox::test
