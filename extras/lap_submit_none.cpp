// post_json and get_text in a build without cpp-httplib (a cross build, the browser's).
#include "extras/lap_submit.h"

bool post_json(const std::string&, const std::string&, const std::string&, int&, std::string&, std::string& error) {
    error = "this build of hoverpad has no HTTP client (built without libcpp-httplib-dev)";
    return false;
}

bool get_text(const std::string&, const std::string&, std::size_t, int, int&, std::string&, std::string& error) {
    error = "this build of hoverpad has no HTTP client (built without libcpp-httplib-dev)";
    return false;
}
