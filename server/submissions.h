// POST /api/laps: a lap checked, its player signed in, queued as a job, and
// answered once a verifier has replayed it: 201 {"id", "rank", "frames",
// "time"} or the reason it is refused (400 not JSON, 403 a name that is not
// the sender's, 422 the lap, 429 too many, 503 not verified in time).
#pragma once
#include <string>

#include "server/server_context.h"

struct Answer {
    int status = 200;
    std::string body;   // JSON
    int retry_after = 0;   // seconds, for 429 and 503
};

Answer submit_lap(ServerContext& context, const std::string& body, const std::string& address);

// {"error": reason}
std::string error_json(const std::string& reason);
