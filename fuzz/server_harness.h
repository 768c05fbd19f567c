// What the server's fuzz target does with one input, shared with the test
// that replays its seeds and findings (tests/server/fuzz_replay_test.cpp).
// Returns "" when the readers kept their promises, else the broken one.
//
// Request input: a body sent to POST /api/laps. Accepted, every part is
// within its bounds and its names pass their rules; refused, the reason is
// one line. The JSON strings the server writes read back as what they hold,
// and a static file's path from the request's text (site_file) is "" or
// inside the site's folder.
//
// Replay input: a message between the server and a replay worker
// (server/replay_worker.h), its first byte saying which: even a job, odd an
// answer. Read, it is within its bounds and written again gives the same
// bytes.
#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include "server/json.h"
#include "server/lap_request.h"
#include "server/replay_worker.h"
#include "server/routes.h"

namespace fuzz_harness {

// The site the request input's paths are looked up in, made in the current
// folder: a page, a file in a folder, and a link to a file outside it. Its
// canonical path.
inline std::string make_request_site() {
    namespace fs = std::filesystem;
    fs::create_directories("site/sub");
    std::ofstream("site/index.html") << "page\n";
    std::ofstream("site/sub/a.js") << "a\n";
    std::ofstream("outside") << "no\n";
    fs::create_symlink(fs::absolute("outside"), "site/out");
    return fs::canonical("site").string();
}

inline std::string run_request_input(const std::uint8_t* data, std::size_t size, const std::string& site) {
    std::string body(reinterpret_cast<const char*>(data), size);
    LapRequest request;
    std::string error;
    if (parse_lap_request(body, request, error)) {
        if (!track_name_ok(request.track) || !player_name_ok(request.player) || !player_key_ok(request.key))
            return "a request accepted with a name or key out of its rules";
        if (request.demo.size() > demo_size_limit || request.lap < 1 || request.lap > lap_number_limit)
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
            if (!parse_json_object("{" + json_string(member.first) + ": " + json_string(member.second.text) + "}",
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

inline std::string run_replay_input(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return "";
    std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0) {
        ReplayJob job;
        if (!read_replay_job(body, job)) return "";
        if (job.lap < 1 || static_cast<unsigned>(job.lap) > replay_lap_limit)
            return "a job read with its lap out of bounds";
        if (replay_job_message(job) != body) return "a job read does not write again as it was";
    } else {
        ReplayAnswer answer;
        if (!read_replay_answer(body, answer)) return "";
        if (answer.kind != ReplayAnswer::replayed && answer.kind != ReplayAnswer::for_the_game)
            return "an answer read of a kind a worker never sends";
        if (replay_answer_message(answer) != body) return "an answer read does not write again as it was";
    }
    return "";
}

}   // namespace fuzz_harness
