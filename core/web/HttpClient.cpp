#include "core/web/HttpClient.h"

#include <curl/curl.h>

#include <memory>
#include <regex>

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

size_t appendBody (char* data, size_t size, size_t count, void* userData)
{
    static_cast<std::string*> (userData)->append (data, size * count);
    return size * count;
}

std::string hostOf (const std::string& url)
{
    static const std::regex pattern (R"(^[A-Za-z][A-Za-z0-9+.-]*://(?:[^/@]*@)?(\[[^\]]*\]|[^/:?#]*))");
    std::smatch match;
    return std::regex_search (url, match, pattern) ? match[1].str() : std::string();
}

bool startsWithNoCase (const std::string& text, const std::string& prefix)
{
    if (text.size() < prefix.size())
        return false;

    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower ((unsigned char) text[i]) != prefix[i])
            return false;

    return true;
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
    if (startsWithNoCase (url, "https://"))
        return ! hostOf (url).empty();

    if (startsWithNoCase (url, "http://"))
    {
        const auto host = hostOf (url);
        return host == "localhost" || host == "[::1]" || host.rfind ("127.", 0) == 0;
    }

    return false;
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

    Response run (const std::string& url, const std::vector<std::string>& headers,
                  const std::string& body, int timeoutMs, Cancellation& cancellation)
    {
        Response response;

        if (easy == nullptr || multi == nullptr)
        {
            response.error = "could not create a request";
            return response;
        }

        for (const auto& header : headers)
            headerList = curl_slist_append (headerList, header.c_str());

        curl_easy_setopt (easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt (easy, CURLOPT_PROTOCOLS_STR, "http,https");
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
        curl_easy_setopt (easy, CURLOPT_WRITEDATA, &response.body);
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
               const std::string& body, int timeoutMs, Cancellation& cancellation)
{
    ensureGlobalInit();

    if (! isAllowedAddress (url))
    {
        Response refused;
        refused.error = "address refused: only https is allowed";
        return refused;
    }

    Request request;
    return request.run (url, headers, body, timeoutMs, cancellation);
}
} // namespace web
