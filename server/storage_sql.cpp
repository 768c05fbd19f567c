/*
 * Turns one template of CREATE statements into the tables of either database, by putting the
 * caller's types where the marks stand. The tables come in an order their REFERENCES can follow:
 * players, then jobs, then laps and bests. As every statement says IF NOT EXISTS, running the
 * result on an existing database adds what is absent but leaves a table already there with the
 * columns it has.
 */
#include "server/storage_sql.h"

namespace storage_sql {

std::string schema(const char* key, const char* whole) {
    // {key} and {whole} stand for the two types; claimed_frames is BIGINT in both.
    std::string text = R"(
CREATE TABLE IF NOT EXISTS players (
  id {key}, name TEXT NOT NULL UNIQUE, key_hash TEXT NOT NULL, created {whole} NOT NULL);
CREATE TABLE IF NOT EXISTS jobs (
  id {key}, player_id {whole} NOT NULL REFERENCES players(id), track TEXT NOT NULL,
  lap INTEGER NOT NULL, demo TEXT NOT NULL, digest TEXT NOT NULL,
  claimed_frames BIGINT NOT NULL DEFAULT -1, claimed_time TEXT NOT NULL DEFAULT '', created {whole} NOT NULL,
  state TEXT NOT NULL DEFAULT 'queued', status INTEGER NOT NULL DEFAULT 0, reason TEXT NOT NULL DEFAULT '',
  lap_id {whole} NOT NULL DEFAULT 0, frames {whole} NOT NULL DEFAULT 0,
  UNIQUE (player_id, track, lap, digest));
CREATE INDEX IF NOT EXISTS jobs_queue ON jobs (state, id);
CREATE TABLE IF NOT EXISTS laps (
  id {key}, job_id {whole} NOT NULL UNIQUE REFERENCES jobs(id),
  player_id {whole} NOT NULL REFERENCES players(id), track TEXT NOT NULL, frames {whole} NOT NULL,
  created {whole} NOT NULL, ghost TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS bests (
  track TEXT NOT NULL, player_id {whole} NOT NULL REFERENCES players(id), lap_id {whole} NOT NULL,
  frames {whole} NOT NULL, PRIMARY KEY (track, player_id));
CREATE INDEX IF NOT EXISTS bests_board ON bests (track, frames, lap_id);
)";
    // The search resumes after the inserted type, so text just put in is not scanned again. With
    // key "INTEGER PRIMARY KEY", "id {key}," becomes "id INTEGER PRIMARY KEY,".
    for (const auto& [mark, type] : {std::pair<std::string, std::string>{"{key}", key}, {"{whole}", whole}})
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + type.size()))
            text.replace(at, mark.size(), type);
    return text;
}

}   // namespace storage_sql
