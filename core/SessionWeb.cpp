// The web service's three jobs on "Pool": sign-in (which then opens the studio link), account
// creation and the server list.

#include "core/Session.h"

#include "core/AccountReply.h"
#include "core/LogLine.h"
#include "core/SafeJson.h"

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

[[noreturn]] void fail (const juce::String& text)
{
    throw SignInFailure (text.toStdString());
}

juce::String replyText (const web::Response& response)
{
    return juce::String::fromUTF8 (response.body.data(), (int) response.body.size());
}

// How much of a server-list reply that is not JSON goes to the log.
constexpr std::size_t serverReplyLoggedBytes = 120;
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

juce::String Session::describeNoReply (const web::Response& response) const
{
    if (deployment.webServiceBase.isEmpty())
        return "no web service address configured";

    if (response.addressRefused)
        return "web service address refused";

    return "connection timeout";
}

web::Response Session::postToWebService (const juce::String& path, const std::vector<web::FormField>& fields)
{
    const auto base = deployment.webServiceBase;

    // Without a deployment file there is nowhere to send to: nothing is sent, and nothing waits.
    if (base.isEmpty())
    {
        log ("web service, " + path + ", not sent: no web service address configured");
        return {};
    }

    // The credential and this header are secrets: neither is ever logged.
    const auto credential = juce::Base64::toBase64 (deployment.webServiceCredential);
    const std::vector<std::string> headers {
        ("Authorization:Basic " + credential).toStdString(),
        "Content-Type: application/x-www-form-urlencoded"
    };

    auto response = web::post ((base + path).toStdString(), headers, web::encodeForm (fields), webTimeoutMs,
                               webCancellation);

    // Ends as a failed request, as a time-out would.
    if (response.tooLarge)
        log ("web service, " + path + ", reply refused: larger than "
             + juce::String ((juce::int64) web::maxReplyBytes) + " bytes");

    return response;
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
        fail ("Cannot connect to website, " + describeNoReply (response));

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

    const auto user = readJsonSafely (response.body.data(), response.body.size(), "sign-in reply");

    if (! user.has_value())
        fail ("Cannot connect to website, invalid response");

    // The flags, then what they refuse.
    AccountData flags;
    updateAccount ([&] (AccountData& data)
    {
        accountreply::readFlags (*user, data);
        flags = data;
    });

    if (! flags.auth)
        fail ("Authorization failure, check email or password");

    if (flags.accountLimitExceeded)
        fail ("Account blocked, maximum number of accounts exceeded");

    setStatusText ("Connecting to audio server...");

    // The rest of the account, read before the account's lock is taken.
    AccountData details;
    accountreply::readDetails (*user, details);

    updateAccount ([&] (AccountData& data)
    {
        data.ipAddr = details.ipAddr;
        data.registerDate = details.registerDate;
        data.lastOrderDate = details.lastOrderDate;
        data.credits = details.credits;
        data.banned = details.banned;
        data.subscriptions = std::move (details.subscriptions);
        data.elite = details.elite;
        data.timeBanks = std::move (details.timeBanks);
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

        // No request could be made: the user is told it failed, rather than left waiting.
        if (! response.completed)
        {
            log ("user settings, unable to connect to website for user data (" + describeNoReply (response) + ")");
            setAccountText ("Error - account creation failed.  Try again later.");
            return;
        }

        const auto reply = readJsonSafely (response.body.data(), response.body.size(), "account reply");

        if (! reply.has_value())
        {
            setAccountText ("Error - account creation failed.  Try again later.");
            return;
        }

        const auto outcome = reply->getProperty ("response", {}).toString();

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
            throw std::runtime_error (describeNoReply (response).toStdString());

        // A processor being destroyed does not wait for a list it will not show; the next
        // start asks again.
        if (webCancellation.isCancelled())
            return;

        const auto parsed = readJsonSafely (response.body.data(), response.body.size(), "server list");

        if (! parsed.has_value())
        {
            // Only the length and an escaped beginning: the reply may be huge or hold line breaks.
            log ("Server String from Website (" + juce::String ((juce::int64) response.body.size()) + " bytes): "
                 + tessivox::escapedForLog (response.body, serverReplyLoggedBytes));
            throw std::runtime_error ("json parsing error");
        }

        if (! webCancellation.isCancelled())
            settings.replaceServerList (*parsed);
    }
    catch (const std::exception& e)
    {
        log ("session, server list, " + juce::String (e.what()));
    }
}
