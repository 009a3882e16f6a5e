// The web service's three jobs on "Pool": sign-in (which then opens the studio link), account
// creation and the server list.

#include "core/Session.h"

#include "core/LogLine.h"

#include <stdexcept>

namespace
{
using tessivox::log;

const juce::String userPath ("wp-json/qrv/v1/user");
const juce::String addPath ("wp-json/qrv/v1/add");
const juce::String serversPath ("wp-json/qrv/v1/servers");

// The processor's version, 524556, as six lower-case hexadecimal digits: "08010c".
std::string versionField()
{
    return juce::String::formatted ("%06x", 0x8010C).toStdString();
}

// A failure of the sign-in: its text is what the user reads.
struct SignInFailure : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail (const char* text)
{
    throw SignInFailure (text);
}

juce::String replyText (const web::Response& response)
{
    return juce::String::fromUTF8 (response.body.data(), (int) response.body.size());
}

bool isYes (const juce::var& object, const char* key)
{
    return object.getProperty (key, {}).toString() == "yes";
}

juce::String textOf (const juce::var& object, const char* key)
{
    return object.getProperty (key, {}).toString();
}

int intOf (const juce::var& object, const char* key)
{
    const auto value = object.getProperty (key, {});
    return value.isString() ? value.toString().getIntValue() : (int) value;
}

double doubleOf (const juce::var& object, const char* key)
{
    const auto value = object.getProperty (key, {});
    return value.isString() ? value.toString().getDoubleValue() : (double) value;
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
            subscription.devices = value.getIntValue();
    }
}

bool qualifiesAsElite (const SubscriptionInfo& subscription)
{
    return subscription.level == "Elite" || (subscription.prodId >= 62047 && subscription.prodId <= 62052);
}
} // namespace

//==============================================================================
void Session::signIn()
{
    pool.addJob ([this] { runSignIn(); });
}

void Session::createAccount (const juce::String& email)
{
    pool.addJob ([this, email] { runCreateAccount (email); });
}

void Session::queueServerListJob()
{
    pool.addJob ([this] { runFetchServerList(); });
}

web::Response Session::postToWebService (const juce::String& path, const std::vector<web::FormField>& fields)
{
    const auto base = deployment.webServiceBase;

    if (base.isEmpty())
        return {};

    // The credential and this header are secrets: neither is ever logged.
    const auto credential = juce::Base64::toBase64 (deployment.webServiceCredential);
    const std::vector<std::string> headers {
        ("Authorization:Basic " + credential).toStdString(),
        "Content-Type: application/x-www-form-urlencoded"
    };

    return web::post ((base + path).toStdString(), headers, web::encodeForm (fields), webTimeoutMs,
                      webCancellation);
}

//==============================================================================
void Session::runSignIn()
{
    try
    {
        signInAndConnect();
    }
    catch (const std::exception& e)
    {
        const auto text = juce::String::fromUTF8 (e.what());
        log ("session, connect, " + text);
        setStatusText (text);
        sendActionMessage ("connect failed");
    }
}

void Session::signInAndConnect()
{
    // The machine.
    updateAccount ([] (AccountData& data)
    {
        data.deviceId = juce::SystemStats::getUniqueDeviceID();
        data.macAddress = 0;

        const auto addresses = juce::MACAddress::getAllAddresses();

        if (! addresses.isEmpty())
            data.macAddress = addresses.getFirst().toInt64();
    });

    // The account. The password may take a while: the credential store is asked here, on
    // "Pool", never on the audio or message thread.
    const auto email = settings.getValue ("email");
    const auto password = settings.getValue ("password");

    if (! email.containsChar ('@'))
        fail ("Cannot connect to website, invalid email");

    log ("user settings, connecting to primary site for auth");
    setStatusText ("Authorizing...");

    const auto machine = getAccountData();
    const auto response = postToWebService (userPath, {
        { "email", email.toStdString() },
        { "password", password.toStdString() },
        { "version", versionField() },
        { "mac_addr", juce::String (machine.macAddress).toStdString() },
        { "device_id", machine.deviceId.toStdString() },
    });

    // The reply describes the account: only its size and outcome go to the log.
    log ("user, primary site return string, length: " + juce::String ((juce::int64) response.body.size())
         + ", status: " + juce::String ((juce::int64) response.status));

    if (! response.completed)
        fail ("Cannot connect to website, connection timeout");

    const auto reply = replyText (response);

    if (! reply.contains ("\"auth\""))
    {
        if (reply.contains ("incorrect_password"))
            fail ("Cannot connect to website, unauthorized access");

        if (reply.contains ("404") || reply.contains ("forbidden"))
            fail ("Cannot connect to website, access failed");

        if (reply.contains ("captcha"))
            fail ("Cannot connect to website, captcha error");

        fail ("Cannot connect to website, unknown error");
    }

    log ("user settings, received valid user auth data");

    juce::var user;

    if (juce::JSON::parse (reply, user).failed())
        fail ("Cannot connect to website, invalid response");

    // The flags, then what they refuse.
    AccountData flags;
    updateAccount ([&] (AccountData& data)
    {
        data.auth = isYes (user, "auth");
        data.subscriber = isYes (user, "subscriber");
        data.recentlyRegistered = isYes (user, "recently_registered");
        data.recentOrder = isYes (user, "recent_order");
        data.hasCredits = isYes (user, "has_credits");
        data.accessGranted = data.subscriber || data.recentlyRegistered || data.recentOrder
                             || data.hasCredits;
        data.accountLimitExceeded = isYes (user, "account_limit_exceeded");
        flags = data;
    });

    if (! flags.auth)
        fail ("Authorization failure, check email or password");

    if (flags.accountLimitExceeded)
        fail ("Account blocked, maximum number of accounts exceeded");

    setStatusText ("Connecting to audio server...");

    // The rest of the account.
    std::vector<SubscriptionInfo> subscriptions;
    bool elite = false;

    for (const auto& element : elementsOf (user, "subscriptions"))
    {
        SubscriptionInfo subscription;

        for (const auto& option : elementsOf (element, "options"))
            subscription.options.add (option.toString());

        subscription.name = textOf (element, "name");
        subscription.prodId = intOf (element, "prod_id");
        subscription.varId = intOf (element, "var_id");
        subscriptions.push_back (subscription);
    }

    for (auto& subscription : subscriptions)
    {
        readOptions (subscription);
        elite = elite || qualifiesAsElite (subscription);
    }

    std::vector<TimeBankInfo> timeBanks;

    for (const auto& element : elementsOf (user, "time_bank"))
        timeBanks.push_back ({ intOf (element, "prod_id"), intOf (element, "time") });

    updateAccount ([&] (AccountData& data)
    {
        data.ipAddr = textOf (user, "ip_addr");
        data.registerDate = textOf (user, "register_date");
        data.lastOrderDate = textOf (user, "last_order_date");
        data.credits = (float) doubleOf (user, "credits");
        data.banned = isYes (user, "banned");
        data.subscriptions = std::move (subscriptions);
        data.elite = elite;
        data.timeBanks = std::move (timeBanks);
    });

    // Without access the relay route is not offered.
    if (! flags.accessGranted && settings.getValue ("route") == "2")
        settings.setValue ("route", 1);

    // The studio server.
    juce::String host;
    int port = 0;

    {
        const juce::ScopedLock sl (settings.getLock());

        if (settings.getValue ("setServerAddr") == "yes")
        {
            host = settings.getValue ("serverAddr");
            port = settings.getIntValue ("serverPort");
        }
        else
        {
            const auto server = settings.getSelectedServer();

            if (! server.has_value())
            {
                log ("session, connect, no server listed at index " + settings.getValue ("server"));
                fail ("Audio server is currently unavailable");
            }

            const bool relay = settings.getValue ("route") == "2";
            host = relay ? server->awsAddr : server->ipAddr;
            port = relay ? server->awsPort : server->port;
        }
    }

    log ("connecting to audio server, addr: " + host + ", port: " + juce::String (port));

    if (shuttingDown || host.isEmpty() || ! connectToSocket (host, port, connectTimeoutMs))
        fail ("Audio server is currently unavailable");

    // The link may already have been refused or lost by now: only a sign-in still under way
    // reports the connection, and only while the link is open.
    const juce::ScopedLock sl (textLock);

    if (statusText == "Connecting to audio server...")
        statusText = isConnected() ? "Connected" : "Not Connected";
}

//==============================================================================
void Session::runCreateAccount (const juce::String& email)
{
    try
    {
        setAccountText ("Creating account...");

        const auto response = postToWebService (addPath, {
            { "email", email.toStdString() },
            { "version", versionField() },
        });

        if (! response.completed)
        {
            log ("user settings, unable to connect to website for user data");
            return;
        }

        juce::var reply;

        if (juce::JSON::parse (replyText (response), reply).failed())
        {
            setAccountText ("Error - account creation failed.  Try again later.");
            return;
        }

        const auto outcome = textOf (reply, "response");

        if (outcome == "exists")
        {
            setAccountText ("Error - account already exists.");
        }
        else if (outcome == "created")
        {
            settings.setValue ("email", email);
            settings.setValue ("password", juce::String());
            setAccountText ("Account successfully created.  Password email sent.");
            sendActionMessage ("account created");
        }
        else if (outcome == "failed")
        {
            setAccountText ("Error - account creation failed.  Try again later.");
        }
    }
    catch (const std::exception& e)
    {
        log ("session, create account, " + juce::String::fromUTF8 (e.what()));
    }
}

//==============================================================================
void Session::runFetchServerList()
{
    try
    {
        const auto response = postToWebService (serversPath, {});

        if (! response.completed)
            throw std::runtime_error ("connection timeout");

        const auto reply = replyText (response);
        juce::var parsed;

        if (juce::JSON::parse (reply, parsed).failed())
        {
            log ("Server String from Website: " + reply);
            throw std::runtime_error ("json parsing error");
        }

        settings.replaceServerList (parsed);
    }
    catch (const std::exception& e)
    {
        log ("session, server list, " + juce::String (e.what()));
    }
}
