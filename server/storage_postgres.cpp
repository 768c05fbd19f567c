// The PostgreSQL store, for servers sharing one database: each statement
// with bound parameters (PQexecParams); a job is taken with FOR UPDATE SKIP
// LOCKED inside a transaction held while it is verified, so a server that
// dies lets go of it with its connection and another takes it, and the lap
// goes in with the job's end in that same transaction: done once.
#include <libpq-fe.h>

#include <ctime>

#include "server/storage.h"

namespace {

const char* const schema = R"(
CREATE TABLE IF NOT EXISTS players (
  id BIGSERIAL PRIMARY KEY, name TEXT NOT NULL UNIQUE, key_hash TEXT NOT NULL, created BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS jobs (
  id BIGSERIAL PRIMARY KEY, player_id BIGINT NOT NULL REFERENCES players(id), track TEXT NOT NULL,
  lap INTEGER NOT NULL, demo TEXT NOT NULL, digest TEXT NOT NULL,
  claimed_frames BIGINT NOT NULL DEFAULT -1, claimed_time TEXT NOT NULL DEFAULT '', created BIGINT NOT NULL,
  state TEXT NOT NULL DEFAULT 'queued', status INTEGER NOT NULL DEFAULT 0, reason TEXT NOT NULL DEFAULT '',
  lap_id BIGINT NOT NULL DEFAULT 0, frames BIGINT NOT NULL DEFAULT 0,
  UNIQUE (player_id, track, lap, digest));
CREATE INDEX IF NOT EXISTS jobs_queue ON jobs (state, id);
CREATE TABLE IF NOT EXISTS laps (
  id BIGSERIAL PRIMARY KEY, job_id BIGINT NOT NULL UNIQUE REFERENCES jobs(id),
  player_id BIGINT NOT NULL REFERENCES players(id), track TEXT NOT NULL, frames BIGINT NOT NULL,
  created BIGINT NOT NULL, ghost TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS bests (
  track TEXT NOT NULL, player_id BIGINT NOT NULL REFERENCES players(id), lap_id BIGINT NOT NULL,
  frames BIGINT NOT NULL, PRIMARY KEY (track, player_id));
CREATE INDEX IF NOT EXISTS bests_board ON bests (track, frames, lap_id);
)";

class Result {
public:
    explicit Result(PGresult* r) : r_(r) {}
    ~Result() { PQclear(r_); }
    Result(const Result&) = delete;
    int rows() const { return PQntuples(r_); }
    PGresult* get() const { return r_; }
    std::string text(int row, int col) const { return PQgetvalue(r_, row, col); }
    long long integer(int row, int col) const { return std::stoll(PQgetvalue(r_, row, col)); }
    long long affected() const {
        const char* n = PQcmdTuples(r_);
        return n && *n ? std::stoll(n) : 0;
    }

private:
    PGresult* r_;
};

class PostgresStorage : public Storage {
public:
    explicit PostgresStorage(const std::string& url) : c_(PQconnectdb(url.c_str())) {
        if (PQstatus(c_) != CONNECTION_OK) {
            std::string m = PQerrorMessage(c_);
            PQfinish(c_);
            throw StorageError("PostgreSQL: " + trimmed(m));
        }
        PQsetNoticeProcessor(
            c_, [](void*, const char*) {}, nullptr);
    }
    ~PostgresStorage() override { PQfinish(c_); }

    // A statement with its parameters bound as text.
    Result run(const char* sql, const std::vector<std::string>& params = {}) {
        std::vector<const char*> values;
        for (const std::string& p : params) values.push_back(p.c_str());
        PGresult* r =
            PQexecParams(c_, sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
        ExecStatusType s = PQresultStatus(r);
        if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) {
            std::string m = PQresultErrorMessage(r);
            PQclear(r);
            if (PQstatus(c_) != CONNECTION_OK) PQreset(c_);
            else if (PQtransactionStatus(c_) != PQTRANS_IDLE) PQclear(PQexec(c_, "ROLLBACK"));
            throw StorageError("PostgreSQL: " + trimmed(m));
        }
        return Result(r);
    }

    // Statements without parameters, several at once (the tables).
    void script(const char* sql) {
        Result r(PQexec(c_, sql));
        if (PQresultStatus(r.get()) != PGRES_COMMAND_OK && PQresultStatus(r.get()) != PGRES_TUPLES_OK)
            throw StorageError("PostgreSQL: " + trimmed(PQresultErrorMessage(r.get())));
    }

    bool find_player(const std::string& name, PlayerRecord& player) override {
        Result r = run("SELECT id, key_hash FROM players WHERE name = $1", {name});
        if (r.rows() == 0) return false;
        player.id = r.integer(0, 0);
        player.key_hash = r.text(0, 1);
        return true;
    }
    bool add_player(const std::string& name, const std::string& key_hash) override {
        Result r =
            run("INSERT INTO players (name, key_hash, created) VALUES ($1, $2, $3) ON CONFLICT DO "
                "NOTHING",
                {name, key_hash, now()});
        return r.affected() == 1;
    }
    long long enqueue(const Job& job, const std::string& digest) override {
        std::vector<std::string> p = {std::to_string(job.player_id), job.track, std::to_string(job.lap), digest};
        Result added =
            run("INSERT INTO jobs (player_id, track, lap, digest, demo, created, claimed_frames, "
                "claimed_time) "
                "VALUES ($1, $2, $3, $4, $5, $6, $7, $8) ON CONFLICT DO NOTHING RETURNING id",
                {p[0], p[1], p[2], p[3], job.demo, now(), std::to_string(job.claimed_frames), job.claimed_time});
        if (added.rows() == 1) return added.integer(0, 0);
        Result found = run("SELECT id FROM jobs WHERE player_id = $1 AND track = $2 AND lap = $3 AND digest = $4", p);
        if (found.rows() != 1) throw StorageError("PostgreSQL: the job just queued is not there");
        return found.integer(0, 0);
    }
    bool take_job(Job& job) override {
        run("BEGIN");
        Result r =
            run("SELECT id, player_id, track, lap, demo, claimed_frames, claimed_time FROM jobs "
                "WHERE state = 'queued' ORDER BY id LIMIT 1 "
                "FOR UPDATE SKIP LOCKED");
        if (r.rows() == 0) {
            run("ROLLBACK");
            return false;
        }
        job.id = r.integer(0, 0);
        job.player_id = r.integer(0, 1);
        job.track = r.text(0, 2);
        job.lap = static_cast<int>(r.integer(0, 3));
        job.demo = r.text(0, 4);
        job.claimed_frames = r.integer(0, 5);
        job.claimed_time = r.text(0, 6);
        return true;
    }
    void finish_job(const Job& job, JobOutcome& outcome, const std::string& ghost) override {
        outcome.lap_id = 0;
        std::string id = std::to_string(job.id), frames = std::to_string(outcome.frames);
        if (outcome.status == 201) {
            Result lap =
                run("INSERT INTO laps (job_id, player_id, track, frames, created, ghost) VALUES "
                    "($1, $2, $3, $4, $5, $6) "
                    "RETURNING id",
                    {id, std::to_string(job.player_id), job.track, frames, now(), ghost});
            outcome.lap_id = lap.integer(0, 0);
            run("INSERT INTO bests (track, player_id, lap_id, frames) VALUES ($1, $2, $3, $4) "
                "ON CONFLICT (track, player_id) DO UPDATE SET lap_id = excluded.lap_id, frames = "
                "excluded.frames "
                "WHERE excluded.frames < bests.frames",
                {job.track, std::to_string(job.player_id), std::to_string(outcome.lap_id), frames});
        }
        run("UPDATE jobs SET state = 'done', status = $2, reason = $3, lap_id = $4, frames = $5 "
            "WHERE id = $1",
            {id, std::to_string(outcome.status), outcome.reason, std::to_string(outcome.lap_id), frames});
        run("COMMIT");
    }
    void release_job(const Job&) override { run("ROLLBACK"); }
    JobOutcome outcome(long long job_id) override {
        Result r = run("SELECT status, reason, lap_id, frames FROM jobs WHERE id = $1 AND state = 'done'",
                       {std::to_string(job_id)});
        JobOutcome o;
        if (r.rows() == 0) return o;
        o.status = static_cast<int>(r.integer(0, 0));
        o.reason = r.text(0, 1);
        o.lap_id = r.integer(0, 2);
        o.frames = static_cast<unsigned long long>(r.integer(0, 3));
        return o;
    }
    long long rank_of(long long lap_id) override {
        Result r =
            run("SELECT 1 + COUNT(*) FROM bests b, laps l WHERE l.id = $1 AND b.track = l.track "
                "AND b.player_id <> l.player_id AND (b.frames < l.frames OR (b.frames = l.frames "
                "AND b.lap_id < l.id))",
                {std::to_string(lap_id)});
        return r.rows() ? r.integer(0, 0) : 0;
    }
    std::vector<BoardRow> board(const std::string& track, int limit) override {
        Result r =
            run("SELECT p.name, b.frames, b.lap_id, l.created FROM bests b JOIN players p ON p.id "
                "= b.player_id "
                "JOIN laps l ON l.id = b.lap_id WHERE b.track = $1 ORDER BY b.frames, b.lap_id "
                "LIMIT $2",
                {track, std::to_string(limit)});
        std::vector<BoardRow> rows;
        for (int i = 0; i < r.rows(); ++i) {
            BoardRow row;
            row.rank = i + 1;
            row.player = r.text(i, 0);
            row.frames = static_cast<unsigned long long>(r.integer(i, 1));
            row.lap_id = r.integer(i, 2);
            row.when = r.integer(i, 3);
            rows.push_back(row);
        }
        return rows;
    }
    bool ghost(long long lap_id, std::string& text) override {
        Result r = run("SELECT ghost FROM laps WHERE id = $1", {std::to_string(lap_id)});
        if (r.rows() == 0) return false;
        text = r.text(0, 0);
        return true;
    }
    long long queued() override {
        Result r = run("SELECT COUNT(*) FROM jobs WHERE state <> 'done'");
        return r.integer(0, 0);
    }

private:
    static std::string trimmed(std::string m) {
        while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
        for (char& c : m)
            if (c == '\n') c = ' ';
        return m;
    }
    static std::string now() { return std::to_string(static_cast<long long>(std::time(nullptr))); }
    PGconn* c_;
};

}   // namespace

std::unique_ptr<Storage> connect_postgres(const std::string& url) { return std::make_unique<PostgresStorage>(url); }

bool prepare_postgres(const std::string& url, std::string& error) {
    try {
        PostgresStorage s(url);
        // Servers starting together make the tables one at a time.
        s.run("SELECT pg_advisory_lock(73400301)");
        s.script(schema);
        s.run("SELECT pg_advisory_unlock(73400301)");
    } catch (const StorageError& e) {
        error = e.what();
        return false;
    }
    return true;
}
