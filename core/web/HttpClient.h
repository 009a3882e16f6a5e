#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

// A small HTTPS client for the web service's form posts, on libcurl's multi interface so that a
// request in flight can be abandoned at once from another thread (a processor being destroyed
// never waits out a time-out).
namespace web
{
// Lets one owner abandon all of its requests at once. Once cancelled it stays cancelled.
class Cancellation
{
public:
    Cancellation() = default;
    Cancellation (const Cancellation&) = delete;
    Cancellation& operator= (const Cancellation&) = delete;

    // Abandons every request under way and refuses new ones. [any thread]
    void cancel();
    bool isCancelled() const noexcept { return cancelled.load(); }

private:
    friend class Request;
    bool enter (void* multiHandle);
    void leave (void* multiHandle);

    std::atomic<bool> cancelled { false };
    std::mutex lock;
    std::set<void*> active;
};

// The largest reply body taken. The service's replies are a few kilobytes; a body that goes on
// past this ends the transfer, as a time-out would, without buffering the rest.
inline constexpr std::size_t maxReplyBytes = 4 * 1024 * 1024;

struct Response
{
    bool completed = false; // a reply arrived (whatever its status)
    bool tooLarge = false;  // the transfer was stopped at the body cap (not completed)
    bool addressRefused = false; // nothing was sent: the address is not one isAllowedAddress takes
    long status = 0;
    std::string body;
    std::string error;      // why no reply arrived
};

struct FormField
{
    std::string name, value;
};

// Only https:// addresses are used, with certificate checks on; plain http:// only for a loopback
// host (local stand-ins of the web service).
bool isAllowedAddress (const std::string& url);

// URL-encodes the fields in order ("a=1&b=2").
std::string encodeForm (const std::vector<FormField>& fields);

// Posts a form body with the given extra header lines. Blocks the calling thread until the reply,
// the time-out, the cancellation, or a body larger than `maxBodyBytes`. [any thread but the
// audio thread]
Response post (const std::string& url,
               const std::vector<std::string>& headers,
               const std::string& body,
               int timeoutMs,
               Cancellation& cancellation,
               std::size_t maxBodyBytes = maxReplyBytes);
} // namespace web
