/*
 * Takes a lap from request body to HTTP answer. The checks run one after another, each ending in a
 * refusal of its own, and a job is queued only after the last of them; the calling thread then
 * blocks until there is an outcome or the wait runs out. Connections are leased here in two short
 * blocks, so neither lease is held during that wait.
 */
#include "server/submissions.h"

#include "extras/laps.h"
#include "server/key_hash.h"
#include "server/lap_request.h"

std::string error_json(const std::string& reason) { return "{\"error\": " + json_string(reason) + "}\n"; }

namespace {

Answer refuse(int status, const std::string& reason, int retry_after = 0) {
    return Answer{status, error_json(reason), retry_after};
}

}   // namespace

Answer submit_lap(ServerContext& context, const std::string& body, const std::string& address) {
    if (!context.by_address.take(address))
        return refuse(429, "too many laps from this address: try again later",
                      context.by_address.wait_seconds(address));
    LapRequest request;
    std::string error;
    // The status hangs on the parser's wording: only an error starting with these 32 characters is
    // a 400, so the two texts must change together.
    if (!parse_lap_request(body, request, error))
        return refuse(error.compare(0, 32, "the request is not a JSON object") == 0 ? 400 : 422, error);
    if (!context.tracks.get(request.track))
        return refuse(422, "the track '" + request.track + "' is unknown here (GET /api/tracks lists them)");
    if (!context.by_player.take(request.player))
        return refuse(429, "too many laps under the name '" + request.player + "': try again later",
                      context.by_player.wait_seconds(request.player));
    Job job;
    job.track = request.track;
    job.demo = request.demo;
    job.lap = request.lap;
    // -1 means no claim, so a negative claim is raised to 0: -5 becomes 0, still a claim, and is
    // compared with the replay's frames instead of being ignored.
    job.claimed_frames = request.claims_frames ? std::max(0LL, request.claimed_frames) : -1;
    job.claimed_time = request.claims_time ? request.claimed_time : "";
    long long job_id;
    {
        auto lease = context.pool.lease();
        if (!context.players.sign_in(*lease, request.player, request.key, job.player_id, error))
            return refuse(403, error);
        // The same demo sent again, for the same lap and claim, is the same job.
        std::string digest = sha256_hex(job.demo + "\n#lap " + std::to_string(job.lap) + " claims " +
                                        std::to_string(job.claimed_frames) + " " + job.claimed_time);
        job_id = lease->enqueue(job, digest);
    }
    context.verifiers.wake();
    JobOutcome outcome =
        context.verifiers.wait(context.pool, job_id, std::chrono::seconds(context.options.wait_seconds));
    // Sent again unchanged, the lap has the same digest, so enqueue gives back the same job id and
    // the job keeps its place in the queue.
    if (outcome.status == 0)
        return refuse(503, "the lap is queued but not verified yet: send it again to have its place", 5);
    if (outcome.status != 201) return refuse(outcome.status, outcome.reason);
    long long rank;
    {
        auto lease = context.pool.lease();
        rank = lease->rank_of(outcome.lap_id);
    }
    return Answer{201, "{\"id\": " + std::to_string(outcome.lap_id) + ", \"rank\": " + std::to_string(rank) +
                           ", \"frames\": " + std::to_string(outcome.frames) +
                           ", \"time\": " + json_string(race_time(outcome.frames)) + "}\n"};
}
