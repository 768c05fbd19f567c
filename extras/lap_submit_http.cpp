// post_json and get_text through cpp-httplib's client: plain http to the
// URL's host and port (a path in the URL goes before the request's),
// bounded waits.
#include <httplib.h>

#include <memory>

#include "extras/lap_submit.h"

namespace {

// Splits the URL into the host the client connects to and the prefix put before each request path.
// With a URL path of /pads/ the prefix is /pads, so /api/laps is asked for as /pads/api/laps.
// Null, with error set, when the URL cannot be used.
std::unique_ptr<httplib::Client> client_of(const std::string& url, std::string& prefix, std::string& error) {
    if (url.compare(0, 7, "http://") != 0) {
        error = "not an http:// URL";
        return nullptr;
    }
    // Starts after the 7 characters of the scheme, whose own slashes would match; with no later
    // slash, substr takes the whole URL as host.
    std::size_t slash = url.find('/', 7);
    std::string host = url.substr(0, slash);
    prefix = slash == std::string::npos ? "" : url.substr(slash);
    while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
    auto client = std::make_unique<httplib::Client>(host);
    if (!client->is_valid()) {
        error = "not a URL the client can reach";
        return nullptr;
    }
    return client;
}

}   // namespace

bool post_json(const std::string& url, const std::string& path, const std::string& body, int& status,
               std::string& answer, std::string& error) {
    std::string prefix;
    auto client = client_of(url, prefix, error);
    if (!client) return false;
    client->set_connection_timeout(10, 0);
    client->set_read_timeout(90, 0);   // the server replays the demo before it answers
    client->set_write_timeout(30, 0);
    auto result = client->Post((prefix + path).c_str(), body, "application/json");
    // False only when no complete answer came; an HTTP error status still returns true and is left
    // to the caller.
    if (!result) {
        error = "could not be reached (" + httplib::to_string(result.error()) + ")";
        return false;
    }
    status = result->status;
    answer = result->body;
    return true;
}

bool get_text(const std::string& url, const std::string& path, std::size_t limit, int seconds, int& status,
              std::string& answer, std::string& error) {
    std::string prefix;
    auto client = client_of(url, prefix, error);
    if (!client) return false;
    client->set_connection_timeout(seconds, 0);
    client->set_read_timeout(seconds, 0);
    client->set_write_timeout(seconds, 0);
    // The receiver below appends, so old text must go first.
    answer.clear();
    bool too_big = false;
    auto result = client->Get((prefix + path).c_str(), [&](const char* data, std::size_t size) {
        // Checked before appending, so answer never grows past limit; the false returned makes the
        // client stop the transfer.
        if (answer.size() + size > limit) return !(too_big = true);
        answer.append(data, size);
        return true;
    });
    // Must come before the test of result, since the stopped transfer also fails there and would
    // be reported as a general error.
    if (too_big) {
        error = "its answer is over " + std::to_string(limit / 1024) + " KiB";
        return false;
    }
    if (!result) {
        const std::string wait = std::to_string(seconds) + " s";
        switch (result.error()) {
        case httplib::Error::Connection: error = "no connection (refused, or no such host)"; break;
        case httplib::Error::ConnectionTimeout: error = "no connection within " + wait; break;
        case httplib::Error::Read: error = "no answer within " + wait + ", or the connection closed"; break;
        default: error = httplib::to_string(result.error()); break;
        }
        return false;
    }
    // The body is already in answer, put there piece by piece by the receiver.
    status = result->status;
    return true;
}
