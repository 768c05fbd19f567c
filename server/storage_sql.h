// What the SQLite and the PostgreSQL stores share: the tables, the statements
// both run as they are, and the reading of their rows into the records of
// storage.h. Parameters are numbered PostgreSQL's way ($1, $2: SQLite is
// given them as ?1, ?2, see storage_sqlite.cpp) and always bound, never
// written into the text. A row is anything with integer(column) and
// text(column).
#pragma once
#include <string>

#include "server/storage.h"

namespace storage_sql {

// The tables and their indexes. key: the type of a table's own id (it
// numbers itself); whole: that of the other ids, times and frames.
std::string schema(const char* key, const char* whole);

inline constexpr const char* find_player = "SELECT id, key_hash FROM players WHERE name = $1";
inline constexpr const char* add_player =
    "INSERT INTO players (name, key_hash, created) VALUES ($1, $2, $3) ON CONFLICT DO NOTHING";
// A job once: the id when it is new, no row when the same job was sent before
// (find_job finds it).
inline constexpr const char* add_job =
    "INSERT INTO jobs (player_id, track, lap, digest, demo, created, claimed_frames, claimed_time) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7, $8) ON CONFLICT DO NOTHING RETURNING id";
inline constexpr const char* find_job =
    "SELECT id FROM jobs WHERE player_id = $1 AND track = $2 AND lap = $3 AND digest = $4";
// A job's columns as read_job reads them, for the stores' own ways of taking one.
#define STORAGE_JOB_COLUMNS "id, player_id, track, lap, demo, claimed_frames, claimed_time"
inline constexpr const char* add_lap =
    "INSERT INTO laps (job_id, player_id, track, frames, created, ghost) VALUES ($1, $2, $3, $4, $5, $6) "
    "RETURNING id";
// The player's best on the track, unless it was better already.
inline constexpr const char* keep_best =
    "INSERT INTO bests (track, player_id, lap_id, frames) VALUES ($1, $2, $3, $4) "
    "ON CONFLICT (track, player_id) DO UPDATE SET lap_id = excluded.lap_id, frames = excluded.frames "
    "WHERE excluded.frames < bests.frames";
inline constexpr const char* outcome =
    "SELECT status, reason, lap_id, frames FROM jobs WHERE id = $1 AND state = 'done'";
// 1 + the other players whose best is better than the lap; of equal frames
// the earlier lap is the better.
inline constexpr const char* rank_of =
    "SELECT 1 + COUNT(*) FROM bests b, laps l WHERE l.id = $1 AND b.track = l.track "
    "AND b.player_id <> l.player_id AND (b.frames < l.frames OR (b.frames = l.frames AND b.lap_id < l.id))";
// In the order of rank_of.
inline constexpr const char* board =
    "SELECT p.name, b.frames, b.lap_id, l.created FROM bests b JOIN players p ON p.id = b.player_id "
    "JOIN laps l ON l.id = b.lap_id WHERE b.track = $1 ORDER BY b.frames, b.lap_id LIMIT $2";
inline constexpr const char* ghost = "SELECT ghost FROM laps WHERE id = $1";
inline constexpr const char* queued = "SELECT COUNT(*) FROM jobs WHERE state <> 'done'";

// A row of find_player.
template <class Row>
PlayerRecord read_player(Row&& row) {
    PlayerRecord player;
    player.id = row.integer(0);
    player.key_hash = row.text(1);
    return player;
}

// A row of STORAGE_JOB_COLUMNS.
template <class Row>
Job read_job(Row&& row) {
    Job job;
    job.id = row.integer(0);
    job.player_id = row.integer(1);
    job.track = row.text(2);
    job.lap = static_cast<int>(row.integer(3));
    job.demo = row.text(4);
    job.claimed_frames = row.integer(5);
    job.claimed_time = row.text(6);
    return job;
}

// A row of outcome.
template <class Row>
JobOutcome read_outcome(Row&& row) {
    JobOutcome o;
    o.status = static_cast<int>(row.integer(0));
    o.reason = row.text(1);
    o.lap_id = row.integer(2);
    o.frames = static_cast<unsigned long long>(row.integer(3));
    return o;
}

// The row of board at rank (from 1).
template <class Row>
BoardRow read_board_row(Row&& row, long long rank) {
    BoardRow r;
    r.rank = rank;
    r.player = row.text(0);
    r.frames = static_cast<unsigned long long>(row.integer(1));
    r.lap_id = row.integer(2);
    r.when = row.integer(3);
    return r;
}

}   // namespace storage_sql
