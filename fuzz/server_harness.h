// What the server's fuzz target does with one input, shared with the test
// that replays its seeds and findings (tests/server/fuzz_replay_test.cpp).
// Returns "" when the readers kept their promises, else the broken one.
//
// Request input: a body sent to POST /api/laps. Accepted, every part is
// within its bounds and its names pass their rules; refused, the reason is
// one line. The JSON strings the server writes read back as what they hold,
// and a static file's path from the request's text (site_file) is "" or
// inside the site's folder.
#pragma once
#include <string>

#include "server/json.h"
#include "server/lap_request.h"
#include "server/routes.h"

namespace fuzz_harness {

inline std::string run_request_input(const std::uint8_t* data, std::size_t size,
                                     const std::string& site) {
    std::string body(reinterpret_cast<const char*>(data), size);
    LapRequest request;
    std::string error;
    if (parse_lap_request(body, request, error)) {
        if (!track_name_ok(request.track) || !player_name_ok(request.player) ||
            !player_key_ok(request.key))
            return "a request accepted with a name or key out of its rules";
        if (request.demo.size() > demo_size_limit || request.lap < 1 ||
            request.lap > lap_number_limit)
            return "a request accepted out of its bounds";
    } else if (error.empty() || error.find('\n') != std::string::npos) {
        return "a request refused without a one-line reason";
    }
    JsonObject object;
    if (parse_json_object(body, object, error)) {
        // What the server writes of a string reads back as it was.
        for (const auto& member : object) {
            JsonObject again;
            std::string e;
            if (!parse_json_object(
                    "{" + json_string(member.first) + ": " + json_string(member.second.text) + "}",
                    again, e) ||
                again.size() != 1 || again.begin()->first != member.first ||
                again.begin()->second.text != member.second.text)
                return "a string written as JSON does not read back as itself: " + e;
        }
    }
    std::string path = body.substr(0, body.find('\n'));
    if (!path.empty() && path[0] == '/') {
        std::string file = site_file(site, path);
        if (!file.empty() && file.compare(0, site.size() + 1, site + "/") != 0)
            return "site_file gave " + file + ", outside the site";
    }
    return "";
}

}   // namespace fuzz_harness
