#include "core/web/HttpClient.h"

#include <curl/curl.h>

#include <cstring>
#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>

namespace web
{
namespace
{
struct GlobalInit
{
    GlobalInit() { curl_global_init (CURL_GLOBAL_DEFAULT); }
};

void ensureGlobalInit()
{
    static GlobalInit init;
}

// The body as it arrives, up to its cap.
struct BodySink
{
    std::string& body;
    std::size_t cap;
    bool overflowed = false;
};

size_t appendBody (char* data, size_t size, size_t count, void* userData)
{
    auto& sink = *static_cast<BodySink*> (userData);
    const auto bytes = size * count;

    // Returning less than was given stops the transfer.
    if (bytes > sink.cap - sink.body.size())
    {
        sink.overflowed = true;
        return 0;
    }

    sink.body.append (data, bytes);
    return bytes;
}

// The URL as libcurl itself reads it, so that the host checked here is the host it connects to.
using UrlHandle = std::unique_ptr<CURLU, decltype (&curl_url_cleanup)>;

UrlHandle parseUrl (const std::string& url)
{
    UrlHandle parsed (curl_url(), &curl_url_cleanup);

    if (parsed == nullptr || curl_url_set (parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return UrlHandle (nullptr, &curl_url_cleanup);

    return parsed;
}

std::string partOf (CURLU* url, CURLUPart part)
{
    char* text = nullptr;

    if (curl_url_get (url, part, &text, 0) != CURLUE_OK || text == nullptr)
        return {};

    std::string result (text);
    curl_free (text);
    return result;
}

std::string lowerCase (std::string text)
{
    for (auto& c : text)
        c = (char) std::tolower ((unsigned char) c);

    return text;
}

// "localhost", the IPv6 loopback "::1", or a numeric IPv4 address in 127.0.0.0/8, as libcurl
// normalises the host ("0x7f.1" and "2130706433" are 127.0.0.1 to it). Nothing else: a name
// that merely begins with "127." is somebody else's host.
bool isLoopbackHost (CURLU* url)
{
    auto host = lowerCase (partOf (url, CURLUPART_HOST));

    if (host == "localhost")
        return true;

    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
    {
        // A zone index names an interface: not the plain loopback address.
        if (! partOf (url, CURLUPART_ZONEID).empty())
            return false;

        in6_addr address {};
        return inet_pton (AF_INET6, host.substr (1, host.size() - 2).c_str(), &address) == 1
               && std::memcmp (&address, &in6addr_loopback, sizeof (address)) == 0;
    }

    in_addr address {};
    return inet_pton (AF_INET, host.c_str(), &address) == 1
           && (ntohl (address.s_addr) >> 24) == 127;
}

enum class Scheme
{
    refused,
    https,
    loopbackHttp
};

Scheme schemeOf (CURLU* url)
{
    if (url == nullptr || partOf (url, CURLUPART_HOST).empty())
        return Scheme::refused;

    const auto scheme = lowerCase (partOf (url, CURLUPART_SCHEME));

    if (scheme == "https")
        return Scheme::https;

    if (scheme == "http" && isLoopbackHost (url))
        return Scheme::loopbackHttp;

    return Scheme::refused;
}
} // namespace

void Cancellation::cancel()
{
    std::lock_guard<std::mutex> guard (lock);
    cancelled = true;

    for (auto* multi : active)
        curl_multi_wakeup (static_cast<CURLM*> (multi));
}

bool Cancellation::enter (void* multi)
{
    std::lock_guard<std::mutex> guard (lock);

    if (cancelled)
        return false;

    active.insert (multi);
    return true;
}

void Cancellation::leave (void* multi)
{
    std::lock_guard<std::mutex> guard (lock);
    active.erase (multi);
}

bool isAllowedAddress (const std::string& url)
{
    ensureGlobalInit();
    const auto parsed = parseUrl (url);
    return schemeOf (parsed.get()) != Scheme::refused;
}

std::string encodeForm (const std::vector<FormField>& fields)
{
    ensureGlobalInit();
    std::string body;

    for (const auto& field : fields)
    {
        if (! body.empty())
            body += '&';

        for (const auto* part : { &field.name, &field.value })
        {
            std::unique_ptr<char, decltype (&curl_free)> escaped (
                curl_easy_escape (nullptr, part->data(), (int) part->size()), &curl_free);

            if (escaped != nullptr)
                body += escaped.get();

            if (part == &field.name)
                body += '=';
        }
    }

    return body;
}

// One request's curl handles, released in every path.
class Request
{
public:
    Request()
        : easy (curl_easy_init()), multi (curl_multi_init())
    {
    }

    ~Request()
    {
        if (multi != nullptr && easy != nullptr)
            curl_multi_remove_handle (multi, easy);

        if (headerList != nullptr)
            curl_slist_free_all (headerList);

        if (easy != nullptr)
            curl_easy_cleanup (easy);

        if (multi != nullptr)
            curl_multi_cleanup (multi);
    }

    // `url` has been checked: the request goes to exactly the host that was checked.
    Response run (CURLU* url, bool loopbackHttp, const std::vector<std::string>& headers,
                  const std::string& body, int timeoutMs, Cancellation& cancellation, std::size_t maxBodyBytes)
    {
        Response response;
        BodySink sink { response.body, maxBodyBytes };

        if (easy == nullptr || multi == nullptr)
        {
            response.error = "could not create a request";
            return response;
        }

        for (const auto& header : headers)
            headerList = curl_slist_append (headerList, header.c_str());

        curl_easy_setopt (easy, CURLOPT_CURLU, url);
        curl_easy_setopt (easy, CURLOPT_PROTOCOLS_STR, loopbackHttp ? "http" : "https");

        // Plain http stays on this machine: no proxy from the environment may carry it elsewhere.
        if (loopbackHttp)
            curl_easy_setopt (easy, CURLOPT_NOPROXY, "*");

        curl_easy_setopt (easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt (easy, CURLOPT_POST, 1L);
        curl_easy_setopt (easy, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt (easy, CURLOPT_POSTFIELDSIZE, (long) body.size());
        curl_easy_setopt (easy, CURLOPT_HTTPHEADER, headerList);
        curl_easy_setopt (easy, CURLOPT_CONNECTTIMEOUT_MS, (long) timeoutMs);
        curl_easy_setopt (easy, CURLOPT_TIMEOUT_MS, (long) timeoutMs);
        curl_easy_setopt (easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt (easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt (easy, CURLOPT_WRITEFUNCTION, &appendBody);
        curl_easy_setopt (easy, CURLOPT_WRITEDATA, &sink);

        // A reply that announces a larger body is refused before any of it is read.
        curl_easy_setopt (easy, CURLOPT_MAXFILESIZE_LARGE, (curl_off_t) maxBodyBytes);
        curl_multi_add_handle (multi, easy);

        if (! cancellation.enter (multi))
        {
            response.error = "cancelled";
            return response;
        }

        CURLcode result = CURLE_OK;
        bool done = false;

        while (! done && ! cancellation.isCancelled())
        {
            int running = 0;

            if (curl_multi_perform (multi, &running) != CURLM_OK)
                break;

            int queued = 0;
            while (auto* message = curl_multi_info_read (multi, &queued))
            {
                if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
                {
                    result = message->data.result;
                    done = true;
                }
            }

            if (! done && running > 0)
                curl_multi_poll (multi, nullptr, 0, 100, nullptr);
            else if (! done)
                done = true;
        }

        cancellation.leave (multi);

        if (cancellation.isCancelled() && ! done)
        {
            response.error = "cancelled";
            return response;
        }

        if (sink.overflowed || result == CURLE_FILESIZE_EXCEEDED)
        {
            response.tooLarge = true;
            response.error = "reply larger than " + std::to_string (maxBodyBytes) + " bytes";
            response.body.clear();
            response.body.shrink_to_fit();
            return response;
        }

        if (result != CURLE_OK)
        {
            response.error = curl_easy_strerror (result);
            return response;
        }

        curl_easy_getinfo (easy, CURLINFO_RESPONSE_CODE, &response.status);
        response.completed = true;
        return response;
    }

private:
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    curl_slist* headerList = nullptr;
};

Response post (const std::string& url, const std::vector<std::string>& headers,
               const std::string& body, int timeoutMs, Cancellation& cancellation, std::size_t maxBodyBytes)
{
    ensureGlobalInit();

    const auto parsed = parseUrl (url);
    const auto scheme = schemeOf (parsed.get());

    if (scheme == Scheme::refused)
    {
        Response refused;
        refused.addressRefused = true;
        refused.error = "address refused: only https is allowed";
        return refused;
    }

    Request request;
    return request.run (parsed.get(), scheme == Scheme::loopbackHttp, headers, body, timeoutMs, cancellation,
                        maxBodyBytes);
}
} // namespace web
