#include "core/AccountReply.h"

#include "core/UserSettings.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace
{
bool isYes (const juce::var& object, const char* key)
{
    return object.getProperty (key, {}).toString() == "yes";
}

juce::String textOf (const juce::var& object, const char* key)
{
    return object.getProperty (key, {}).toString();
}

// A JSON number to a 32-bit integer: out of range is limited, not wrapped (nor undefined).
int toInt (const juce::var& value)
{
    if (value.isString())
        return UserSettings::parseInt (value.toString());

    if (value.isDouble())
    {
        const auto number = (double) value;

        if (! std::isfinite (number))
            return 0;

        return (int) juce::jlimit ((double) std::numeric_limits<int>::min(),
                                   (double) std::numeric_limits<int>::max(), number);
    }

    if (value.isInt64())
        return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                                   (juce::int64) std::numeric_limits<int>::max(), (juce::int64) value);

    return (int) value;
}

int intOf (const juce::var& object, const char* key)
{
    return toInt (object.getProperty (key, {}));
}

// A decimal text read without the locale (a host may have set another decimal point) and without
// the toolkit's reader, whose exponent arithmetic overflows on a long exponent. Leading blanks and
// a "+" are skipped; no number reads as 0.
double parseDouble (const juce::String& text)
{
    const auto trimmed = text.trimStart();
    const char* begin = trimmed.toRawUTF8();
    const char* end = begin + trimmed.getNumBytesAsUTF8();

    if (begin != end && *begin == '+')
        ++begin;

    double number = 0.0;

    if (std::from_chars (begin, end, number).ec != std::errc())
        return 0.0;

    return number;
}

// The credits as the account keeps them, in single precision.
float creditsOf (const juce::var& object)
{
    const auto value = object.getProperty ("credits", {});
    const auto number = value.isString() ? parseDouble (value.toString()) : (double) value;

    if (std::isnan (number))
        return 0.0f;

    return (float) juce::jlimit ((double) std::numeric_limits<float>::lowest(),
                                 (double) std::numeric_limits<float>::max(), number);
}

// The elements of an array property; none when it is missing or not an array.
juce::Array<juce::var> elementsOf (const juce::var& object, const char* key)
{
    if (const auto* array = object.getProperty (key, {}).getArray())
        return *array;

    return {};
}

// Level and device count come from the options "Subscription Level: ..." and
// "Number Of Devices: ...".
void readOptions (SubscriptionInfo& subscription)
{
    subscription.devices = 0;

    for (const auto& option : subscription.options)
    {
        const auto split = option.indexOf (": ");
        const auto label = split < 0 ? option : option.substring (0, split);
        const auto value = split < 0 ? juce::String() : option.substring (split + 2);

        if (label == "Subscription Level")
            subscription.level = value;
        else if (label == "Number Of Devices")
            subscription.devices = UserSettings::parseInt (value);
    }
}

bool qualifiesAsElite (const SubscriptionInfo& subscription)
{
    return subscription.level == "Elite" || (subscription.prodId >= 62047 && subscription.prodId <= 62052);
}
} // namespace

namespace accountreply
{
void readFlags (const juce::var& user, AccountData& data)
{
    data.auth = isYes (user, "auth");
    data.subscriber = isYes (user, "subscriber");
    data.recentlyRegistered = isYes (user, "recently_registered");
    data.recentOrder = isYes (user, "recent_order");
    data.hasCredits = isYes (user, "has_credits");
    data.accessGranted = data.subscriber || data.recentlyRegistered || data.recentOrder || data.hasCredits;
    data.accountLimitExceeded = isYes (user, "account_limit_exceeded");
}

void readDetails (const juce::var& user, AccountData& data)
{
    data.ipAddr = textOf (user, "ip_addr");
    data.registerDate = textOf (user, "register_date");
    data.lastOrderDate = textOf (user, "last_order_date");
    data.credits = creditsOf (user);
    data.banned = isYes (user, "banned");

    data.subscriptions.clear();
    data.elite = false;

    for (const auto& element : elementsOf (user, "subscriptions"))
    {
        SubscriptionInfo subscription;

        for (const auto& option : elementsOf (element, "options"))
            subscription.options.add (option.toString());

        subscription.name = textOf (element, "name");
        subscription.prodId = intOf (element, "prod_id");
        subscription.varId = intOf (element, "var_id");
        data.subscriptions.push_back (subscription);
    }

    for (auto& subscription : data.subscriptions)
    {
        readOptions (subscription);
        data.elite = data.elite || qualifiesAsElite (subscription);
    }

    data.timeBanks.clear();

    for (const auto& element : elementsOf (user, "time_bank"))
        data.timeBanks.push_back ({ intOf (element, "prod_id"), intOf (element, "time") });
}
} // namespace accountreply
