#include "server/routes.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "extras/laps.h"
#include "server/json.h"
#include "server/submissions.h"

namespace {

constexpr std::size_t static_file_limit = 64u << 20;

void send(httplib::Response& res, const Answer& a) {
    res.status = a.status;
    if (a.retry_after > 0) res.set_header("Retry-After", std::to_string(a.retry_after));
    res.set_content(a.body, "application/json");
}

void fail(httplib::Response& res, int status, const std::string& reason) {
    send(res, Answer{status, error_json(reason)});
}

std::string utc(long long when) {
    std::time_t t = static_cast<std::time_t>(when);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

bool read_file(const std::string& path, std::string& out) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::size_t>(st.st_size) > static_file_limit)
        return false;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return static_cast<bool>(in) || in.eof();
}

const char* content_type(const std::string& path) {
    struct Kind {
        const char* ending;
        const char* type;
    };
    static const Kind kinds[] = {{".html", "text/html; charset=utf-8"},
                                 {".js", "text/javascript"},
                                 {".wasm", "application/wasm"},
                                 {".json", "application/json"},
                                 {".css", "text/css"},
                                 {".png", "image/png"},
                                 {".txt", "text/plain; charset=utf-8"},
                                 {".keys", "text/plain; charset=utf-8"}};
    for (const Kind& k : kinds) {
        std::size_t n = std::char_traits<char>::length(k.ending);
        if (path.size() >= n && path.compare(path.size() - n, n, k.ending) == 0) return k.type;
    }
    return "application/octet-stream";
}

// A whole number from text within low to high, else fallback.
long long whole(const std::string& text, long long low, long long high, long long fallback) {
    if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos) return fallback;
    long long n = std::atoll(text.c_str());
    return n < low || n > high ? fallback : n;
}

std::string tracks_index(const ServedTracks& tracks, bool for_page) {
    std::string out = "[";
    bool first = true;
    // The page's chooser puts the default track first, as ./web's list does.
    auto put = [&](const ServedTrack& t) {
        out += first ? "\n" : ",\n";
        first = false;
        out += " {\"name\": " + json_string(t.name) + ", \"description\": " + json_string(t.description);
        out += for_page ? ", \"dir\": " + json_string("tracks/" + t.name + "/")
                        : ", \"laps\": " + json_string("/api/tracks/" + t.name + "/laps");
        out += "}";
    };
    if (const ServedTrack* d = tracks.get("default")) put(*d);
    for (const auto& t : tracks.all())
        if (t.first != "default") put(t.second);
    return out + "\n]\n";
}

}   // namespace

std::string site_file(const std::string& root, const std::string& path) {
    if (root.empty() || path.empty() || path[0] != '/' || path.find('\0') != std::string::npos ||
        path.find('\\') != std::string::npos)
        return "";
    std::string relative = path.substr(1);
    if (relative.empty() || relative.back() == '/') relative += "index.html";
    for (std::size_t at = 0; at <= relative.size();) {
        std::size_t end = relative.find('/', at);
        if (end == std::string::npos) end = relative.size();
        std::string segment = relative.substr(at, end - at);
        if (segment.empty() || segment[0] == '.') return "";
        at = end + 1;
    }
    char real_root[PATH_MAX], real[PATH_MAX];
    if (!realpath(root.c_str(), real_root)) return "";
    std::string wanted = std::string(real_root) + "/" + relative;
    if (!realpath(wanted.c_str(), real)) return "";
    std::string inside = std::string(real_root) + "/";
    if (std::string(real).compare(0, inside.size(), inside) != 0) return "";
    return real;
}

void add_routes(httplib::Server& server, ServerContext& context) {
    server.Post("/api/laps", [&context](const httplib::Request& req, httplib::Response& res) {
        try {
            send(res, submit_lap(context, req.body, req.remote_addr));
        } catch (const StorageError& e) {
            std::fprintf(stderr, "hoverpad-server: %s\n", e.what());
            send(res, Answer{503, error_json("the database cannot be reached: try again later"), 5});
        }
    });
    server.Get("/api/tracks", [&context](const httplib::Request&, httplib::Response& res) {
        res.set_content(tracks_index(context.tracks, false), "application/json");
    });
    server.Get(R"(/api/tracks/([^/]+)/laps)", [&context](const httplib::Request& req, httplib::Response& res) {
        std::string name = req.matches[1];
        if (!context.tracks.get(name)) return fail(res, 404, "no track '" + name + "' is served here");
        long long limit = req.has_param("limit") ? whole(req.get_param_value("limit"), 1, 1000, -1) : 100;
        if (limit < 0) return fail(res, 400, "limit must be a whole number from 1 to 1000");
        try {
            std::vector<BoardRow> rows;
            {
                auto lease = context.pool.lease();
                rows = lease->board(name, static_cast<int>(limit));
            }
            std::string out = "[";
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const BoardRow& r = rows[i];
                out += (i ? ",\n " : "\n ");
                out += "{\"rank\": " + std::to_string(r.rank) + ", \"player\": " + json_string(r.player) +
                       ", \"frames\": " + std::to_string(r.frames) + ", \"time\": " + json_string(race_time(r.frames)) +
                       ", \"id\": " + std::to_string(r.lap_id) + ", \"when\": " + json_string(utc(r.when)) + "}";
            }
            res.set_content(out + (rows.empty() ? "]\n" : "\n]\n"), "application/json");
        } catch (const StorageError& e) {
            fail(res, 503, "the database cannot be reached: try again later");
        }
    });
    server.Get(R"(/api/laps/(\d{1,18})/ghost)", [&context](const httplib::Request& req, httplib::Response& res) {
        long long id = std::atoll(req.matches[1].str().c_str());
        std::string text;
        try {
            auto lease = context.pool.lease();
            if (!lease->ghost(id, text)) return fail(res, 404, "no lap " + req.matches[1].str());
        } catch (const StorageError& e) {
            return fail(res, 503, "the database cannot be reached: try again later");
        }
        res.set_header("Content-Disposition", "attachment; filename=\"lap-" + req.matches[1].str() + ".ghost\"");
        res.set_content(text, "text/plain; charset=utf-8");
    });
    server.Get("/tracks/index.json", [&context](const httplib::Request&, httplib::Response& res) {
        res.set_content(tracks_index(context.tracks, true), "application/json");
    });
    server.Get(R"(/tracks/([^/]+)/([^/]+))", [&context](const httplib::Request& req, httplib::Response& res) {
        const ServedTrack* track = context.tracks.get(req.matches[1]);
        std::string file = req.matches[2], text;
        bool listed = false;
        if (track)
            for (const std::string& f : track->files) listed = listed || f == file;
        if (!listed || !read_file(track->dir + "/" + file, text)) return fail(res, 404, "no such track file");
        res.set_content(text, content_type(file));
    });
    server.Get(R"(/.*)", [&context](const httplib::Request& req, httplib::Response& res) {
        std::string path = site_file(context.options.site, req.path), text;
        if (path.empty() || !read_file(path, text)) {
            res.status = 404;
            res.set_content("not found\n", "text/plain");
            return;
        }
        res.set_content(text, content_type(path));
    });
}
