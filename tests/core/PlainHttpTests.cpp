// Plain http carries the web service's credential in the clear, so it may only go to this
// machine's loopback, and the host is judged exactly as libcurl reads the address.

#include "core/web/HttpClient.h"
#include "tests/support/web/WebStandIn.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using tessivox::test::WebStandIn;

TEST (PlainHttp, OnlyTheLoopbackHostsAsLibcurlReadsThem)
{
    struct Case
    {
        const char* url;
        bool allowed;
    };

    const Case cases[] = {
        { "https://service.example/wp-json/", true },
        { "http://localhost:8080/", true },
        { "http://LOCALHOST/", true },
        { "http://127.0.0.1/", true },
        { "http://127.255.0.9:1/", true },
        { "http://[::1]:9/", true },
        { "http://2130706433/", true },            // 127.0.0.1 written as one number
        { "http://0x7f.1/", true },                // and in hexadecimal, short form
        { "http://example.com/", false },
        { "http://127.0.0.1.example.com/", false },
        { "http://127.example.com/", false },
        { "http://localhost.example.com/", false },
        { "http://example.com?@127.0.0.1/", false },  // the host is example.com
        { "http://example.com#@127.0.0.1/", false },
        { "http://127.0.0.1@example.com/", false },   // a user name, then the host
        { "http://[::ffff:127.0.0.1]/", false },
        { "http://[::1%25lo]/", false },
        { "ftp://127.0.0.1/", false },
        { "file:///etc/passwd", false },
        { "http:///no-host", false },
        { "127.0.0.1/", false },
        { "", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (web::isAllowedAddress (c.url), c.allowed) << c.url;
}

// A listener on a non-loopback address of this machine that counts every connection it gets.
class OutsideListener
{
public:
    OutsideListener()
    {
        for (const auto& address : juce::IPAddress::getAllAddresses (false))
        {
            const auto text = address.toString();

            if (! text.startsWith ("127.") && address != juce::IPAddress())
            {
                host = text;
                break;
            }
        }

        if (host.isEmpty() || ! socket.createListener (0, host))
            return;

        port = socket.getBoundPort();
        thread = std::thread ([this]
        {
            while (! stopping)
            {
                if (socket.waitUntilReady (true, 50) == 1)
                    if (std::unique_ptr<juce::StreamingSocket> client { socket.waitForNextConnection() })
                        ++connections;
            }
        });
    }

    ~OutsideListener()
    {
        stopping = true;

        if (thread.joinable())
            thread.join();
    }

    juce::String host;
    int port = 0;
    std::atomic<int> connections { 0 };

private:
    juce::StreamingSocket socket;
    std::atomic<bool> stopping { false };
    std::thread thread;
};

// Crafted addresses that a looser reading takes for loopback: none of them may reach another host.
TEST (PlainHttp, CraftedAddressesNeverReachAnotherHost)
{
    OutsideListener outside;

    if (outside.port == 0)
        GTEST_SKIP() << "this machine has no address besides loopback";

    const auto target = outside.host + ":" + juce::String (outside.port);

    // Proxies from the environment must not carry plain http elsewhere either.
    const auto proxy = "http://" + target.toStdString();
    ::setenv ("http_proxy", proxy.c_str(), 1);
    ::setenv ("HTTP_PROXY", proxy.c_str(), 1);

    const juce::String crafted[] = {
        "http://" + target + "/",
        "http://" + target + "?@127.0.0.1/",
        "http://" + target + "#@127.0.0.1/",
        "http://127.0.0.1@" + target + "/",
        "HTTP://" + target + "/",
        "http://[::ffff:" + outside.host + "]:" + juce::String (outside.port) + "/",
    };

    for (const auto& url : crafted)
    {
        web::Cancellation cancellation;
        const auto response = web::post (url.toStdString(), { "Authorization:Basic c2VjcmV0" }, "email=a",
                                         1000, cancellation);
        EXPECT_FALSE (response.completed) << url;
    }

    // A loopback request with the same proxy settings goes straight to the loopback host.
    WebStandIn loopback;
    loopback.setReply ("check", { 200, "ok" });
    web::Cancellation cancellation;
    const auto reply = web::post ((loopback.getBaseAddress() + "check").toStdString(), {}, "", 2000, cancellation);

    ::unsetenv ("http_proxy");
    ::unsetenv ("HTTP_PROXY");

    EXPECT_TRUE (reply.completed);
    EXPECT_EQ (reply.body, "ok");

    std::this_thread::sleep_for (std::chrono::milliseconds (200));
    EXPECT_EQ (outside.connections.load(), 0);
}

// What libcurl reads as loopback in other forms reaches the loopback stand-in.
TEST (PlainHttp, NumericLoopbackFormsReachTheLoopbackHost)
{
    WebStandIn loopback;
    loopback.setReply ("check", { 200, "ok" });
    const auto port = juce::String (loopback.getPort());

    for (const auto& host : { juce::String ("127.0.0.1"), juce::String ("2130706433"), juce::String ("0x7f.0.0.1") })
    {
        web::Cancellation cancellation;
        const auto reply = web::post (("http://" + host + ":" + port + "/check").toStdString(), {}, "", 2000, cancellation);
        EXPECT_TRUE (reply.completed) << host;
        EXPECT_EQ (reply.body, "ok") << host;
    }
}
} // namespace
