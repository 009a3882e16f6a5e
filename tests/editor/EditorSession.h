#pragma once

// A processor whose session signs in at the local web stand-in and connects to the local studio
// stand-in, which grants a small studio: what the editor's tests build chains from.

#include "tests/session/RoadFixture.h"

namespace tessivox::test
{
enum StudioDevice
{
    stereoFive = 5,     // compressor and limiter
    brick = 7,          // a limiter whose panel is its picture: no controls
    sevenComp = 8,      // compressor
    monoLeft = 9,       // one channel, the left of the dual-mono pair
    monoRight = 10,     // one channel, the right of the pair
    chainHead = 12,     // first device of the studio's chain 0
    chainTail = 13,     // second device of that chain
    summing = 30,       // RND_SUM: first device only
    eighth = 40,        // compressor
    converter = 31      // a converter whose panel is its picture
};

class EditorSessionTest : public RoadTest
{
protected:
    void SetUp() override
    {
        RoadTest::SetUp();

        auto five = device (stereoFive, "AD_HAM2_1", "AD_HAM2", "Stereo Five");
        five.set_category ("compressor/limiter");
        auto limiter = device (brick, "WAVES_L2_1", "WAVES_L2", "Brick Limiter");
        limiter.set_category ("limiter");
        auto seven = device (sevenComp, "API_2500P_1", "API_2500P", "Seven Comp");
        seven.set_category ("compressor");
        auto left = device (monoLeft, "NEVE_1057_1", "NEVE_1057", "Twin Pre (#1)", 4, 1);
        left.set_category ("equalizer");
        auto right = device (monoRight, "NEVE_1057_2", "NEVE_1057", "Twin Pre (#2)", 4, 1);
        right.set_category ("equalizer");
        auto head = device (chainHead, "ALT_1567A_1", "ALT_1567A", "Chain Head");
        head.set_category ("chain");
        auto tail = device (chainTail, "ALT_RS124_1", "ALT_RS124", "Chain Tail");
        tail.set_category ("chain");
        auto sum = device (summing, "RND_SUM_1", "RND_SUM", "Summing");
        sum.set_category ("utility");

        auto other = device (eighth, "UA_1176_1", "UA_1176", "Eighth Comp");
        other.set_category ("compressor");

        auto adda = device (converter, "MY_ADDA_1", "MY_ADDA", "Converter");
        adda.set_category ("utility");

        auto wired = chain (0, { { chainHead, chainHead }, { chainTail, chainTail } });
        wired.set_name ("Wired Chain");

        studio.grantConnections ({ five, limiter, seven, left, right, head, tail, sum, other, adda }, { wired },
                                 serverName().toStdString());
    }

    // The name the studio gives itself.
    virtual juce::String serverName() const { return "Standin"; }

    // A status report that leaves the account with these credits.
    void giveCredits (float credits)
    {
        ASSERT_TRUE (dispatch (session(), ClientAudio::makeMessage<ClientAudio::STATUS_RSP> ([&] (ClientAudio::msg_status_rsp& status)
        {
            status.set_credits (credits);
        })));
    }

    // The CONFIGURE rows the stand-in received last, after `count` of them.
    std::vector<std::pair<int, int>> configuredRows (int count = 1)
    {
        std::vector<std::pair<int, int>> rows;
        const auto frame = studio.waitForMessage (ClientAudio::CONFIGURE, 5000, count);

        if (frame.message != nullptr)
            for (const auto& row : frame.message->configure().rows())
                rows.emplace_back (row.left(), row.right());

        return rows;
    }
};
} // namespace tessivox::test
