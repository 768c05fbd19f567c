// post_json through cpp-httplib's client: plain http to the URL's host and
// port (a path in the URL goes before the request's), bounded waits.
#include <httplib.h>

#include "extras/lap_submit.h"

bool post_json(const std::string& url, const std::string& path, const std::string& body, int& status,
               std::string& answer, std::string& error) {
    if (url.compare(0, 7, "http://") != 0) {
        error = "not an http:// URL";
        return false;
    }
    std::size_t slash = url.find('/', 7);
    std::string host = url.substr(0, slash), prefix = slash == std::string::npos ? "" : url.substr(slash);
    while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
    httplib::Client client(host);
    if (!client.is_valid()) {
        error = "not a URL the client can reach";
        return false;
    }
    client.set_connection_timeout(10, 0);
    client.set_read_timeout(90, 0);   // the server replays the demo before it answers
    client.set_write_timeout(30, 0);
    auto result = client.Post((prefix + path).c_str(), body, "application/json");
    if (!result) {
        error = "could not be reached (" + httplib::to_string(result.error()) + ")";
        return false;
    }
    status = result->status;
    answer = result->body;
    return true;
}
