#pragma once

// What the session tests share: a processor whose session signs in at a local web stand-in
// and connects to a local studio stand-in, in test folders of its own.

#include "Common/Envelope.h"
#include "core/MainProcessor.h"
#include "tests/support/TestHelpers.h"
#include "tests/support/studio/StudioStandin.h"
#include "tests/support/web/WebStandIn.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tessivox::test
{
// Collects the action texts a broadcaster sends (delivered on the message thread).
struct ActionRecorder : juce::ActionListener
{
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }
    int count (const juce::String& text) const;
    juce::StringArray messages;
};

// Waits until every handler posted to the session so far has run.
bool drain (Session& session, int timeoutMs = 5000);

// Runs a message through the session's dispatch on its own thread; true when it was accepted
// (the "Session" thread would close the link on what it throws).
bool dispatch (Session& session, std::shared_ptr<ClientAudio::msg_base> message);

// A device the studio announces.
ClientAudio::equip_info device (int id, const std::string& instanceId, const std::string& model,
                                const std::string& longName, int numMeters = 4, int channels = 2);

ClientAudio::chain_info chain (int id, const std::vector<std::pair<int, int>>& rows);

// The sign-in reply of an account with access, one subscription and one time bank.
extern const char* const signedInReply;

class RoadTest : public ::testing::Test
{
protected:
    static constexpr const char* email = "player@example.com";
    static constexpr const char* password = "c2VjcmV0IHBhc3N3b3Jk";   // as the settings keep it
    static constexpr const char* webCredential = "client:web-s3cret";

    void SetUp() override;
    void TearDown() override;

    // Builds the processor (after any setting of the log file), then points its settings at
    // the stand-ins.
    void makeProcessor();

    Session& session() { return processor->getSession(); }
    UserSettings& settings() { return session().getSettings(); }

    // Signs in (as the Connect button does) and waits for "server connected".
    bool connect();

    // Waits for the link's loss to be handled ("server disconnected").
    bool waitForDisconnected();

    // The processor's rack, and its slots as (left, right) device IDs.
    juce::ValueTree rack() { return processor->getParameterState().state.getChildWithName ("rack"); }
    std::vector<std::pair<int, int>> rackRows();

    // Fills the processor's rack with the slots (left and right device IDs), then the empty slot
    // that ends it (none for an empty list).
    void buildRack (const std::vector<std::pair<int, int>>& slots);

    ScopedTestFolders folders;
    WebStandIn web;
    StudioStandin studio;
    std::unique_ptr<MainProcessor> processor;
    std::unique_ptr<LogCapture> log;
    ActionRecorder actions;
};
} // namespace tessivox::test
