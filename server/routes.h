// The server's HTTP routes (cpp-httplib):
//   POST /api/laps                      a lap to prove and rank (submissions.h)
//   GET  /api/tracks                    the tracks served
//   GET  /api/tracks/NAME/laps?limit=N  the best lap of each player, best first
//   GET  /api/laps/ID/ghost             a lap as a ghost file
//   GET  /tracks/index.json, /tracks/NAME/FILE   the tracks' files, for the page
//   GET  anything else                  the page's static files (--site DIR)
// Names from a request are looked up in the served list; no path is made of
// them, and a static file is served only from inside the site's folder.
#pragma once
#include <httplib.h>

#include "server/server_context.h"

void add_routes(httplib::Server& server, ServerContext& context);

// The file under root that path names, or "" when it names none there: no
// '..', no hidden or empty segment, the real path inside root.
std::string site_file(const std::string& root, const std::string& path);
