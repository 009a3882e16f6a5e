#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// One subscription of the account, as the web service's sign-in reply lists it.
struct SubscriptionInfo
{
    juce::String name;
    juce::int32 prodId = 0;
    juce::int32 varId = 0;
    juce::StringArray options;    // "label: value" texts, in the reply's order
    juce::String level;           // the value of the option "Subscription Level"
    juce::int32 devices = 0;      // the value of the option "Number Of Devices"
};

// One time bank of the account: a product and its time, passed on as the service gives it.
struct TimeBankInfo
{
    juce::int32 prodId = 0;
    juce::int32 time = 0;
};

// What the last sign-in learnt about the account and the machine. The connection request
// carries it to the studio server; the account rules and the pages read it. The Session keeps
// one copy behind a lock and hands out copies.
struct AccountData
{
    juce::int64 macAddress = 0;   // first adapter's address, byte 0 in the lowest bits; 0 for none
    juce::String deviceId;

    bool auth = false;
    bool subscriber = false;
    bool recentlyRegistered = false;
    bool recentOrder = false;
    bool hasCredits = false;
    bool accessGranted = false;   // any of subscriber, recentlyRegistered, recentOrder, hasCredits
    bool accountLimitExceeded = false;
    bool banned = false;
    bool elite = false;

    juce::String ipAddr, registerDate, lastOrderDate;
    float credits = 0.0f;

    std::vector<SubscriptionInfo> subscriptions;
    std::vector<TimeBankInfo> timeBanks;
};
