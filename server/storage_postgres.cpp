// The PostgreSQL store, for servers sharing one database: each statement
// with bound parameters (PQexecParams); a job is taken with FOR UPDATE SKIP
// LOCKED inside a transaction held while it is verified, so a server that
// dies lets go of it with its connection and another takes it, and the lap
// goes in with the job's end in that same transaction: done once.
#include <libpq-fe.h>

#include <ctime>

#include "server/storage.h"
#include "server/storage_sql.h"

namespace {

// Owns a PGresult and clears it when destroyed. It cannot be copied, or two objects would clear
// the same result.
class Result {
public:
    explicit Result(PGresult* r) : r_(r) {}
    ~Result() { PQclear(r_); }
    Result(const Result&) = delete;
    int rows() const { return PQntuples(r_); }
    PGresult* get() const { return r_; }
    // libpq gives an empty string for an SQL NULL, so text returns "" for one, while integer would
    // throw std::invalid_argument, which is not a StorageError.
    std::string text(int row, int col) const { return PQgetvalue(r_, row, col); }
    long long integer(int row, int col) const { return std::stoll(PQgetvalue(r_, row, col)); }
    // libpq gives the count as text, empty for a command that has none, which becomes 0 here.
    long long affected() const {
        const char* n = PQcmdTuples(r_);
        return n && *n ? std::stoll(n) : 0;
    }

private:
    PGresult* r_;
};

// One row of a result, as storage_sql reads rows.
struct Row {
    // A reference, so a Row must not outlive its Result; the callers below pass it as a temporary.
    const Result& r;
    int i;
    long long integer(int col) const { return r.integer(i, col); }
    std::string text(int col) const { return r.text(i, col); }
};

class PostgresStorage : public Storage {
public:
    // A failed connection still has to be finished, and the destructor does not run when a
    // constructor throws, so it is done here. The message is copied first because its text belongs
    // to the connection.
    explicit PostgresStorage(const std::string& url) : c_(PQconnectdb(url.c_str())) {
        if (PQstatus(c_) != CONNECTION_OK) {
            std::string m = PQerrorMessage(c_);
            PQfinish(c_);
            throw StorageError("PostgreSQL: " + trimmed(m));
        }
        // Without this, libpq prints the server's notices to stderr.
        PQsetNoticeProcessor(
            c_, [](void*, const char*) {}, nullptr);
    }
    // Closing the connection inside a transaction makes the server roll it back, so a job taken
    // and not finished is let go.
    ~PostgresStorage() override { PQfinish(c_); }

    // A statement with its parameters bound as text.
    Result run(const char* sql, const std::vector<std::string>& params = {}) {
        // These point into the strings of params, which outlive the call. The parameter types are
        // left null for the server to infer.
        std::vector<const char*> values;
        for (const std::string& p : params) values.push_back(p.c_str());
        PGresult* r =
            PQexecParams(c_, sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
        ExecStatusType s = PQresultStatus(r);
        if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) {
            std::string m = PQresultErrorMessage(r);
            PQclear(r);
            // Leaves the connection usable after an error. A lost one is connected anew, its
            // transaction gone with the old session; on a live one the failed transaction is
            // rolled back, or PostgreSQL would refuse each statement that follows. Either way a
            // job held by take_job is no longer held once this throws.
            if (PQstatus(c_) != CONNECTION_OK) PQreset(c_);
            else if (PQtransactionStatus(c_) != PQTRANS_IDLE) PQclear(PQexec(c_, "ROLLBACK"));
            throw StorageError("PostgreSQL: " + trimmed(m));
        }
        return Result(r);
    }

    // Statements without parameters, several at once (the tables).
    void script(const char* sql) {
        // PQexec accepts several statements in one string, which PQexecParams does not. The result
        // is that of the last one run, or of the one that failed.
        Result r(PQexec(c_, sql));
        if (PQresultStatus(r.get()) != PGRES_COMMAND_OK && PQresultStatus(r.get()) != PGRES_TUPLES_OK)
            throw StorageError("PostgreSQL: " + trimmed(PQresultErrorMessage(r.get())));
    }

    bool find_player(const std::string& name, PlayerRecord& player) override {
        Result r = run(storage_sql::find_player, {name});
        if (r.rows() == 0) return false;
        player = storage_sql::read_player(Row{r, 0});
        return true;
    }
    bool add_player(const std::string& name, const std::string& key_hash) override {
        Result r = run(storage_sql::add_player, {name, key_hash, now()});
        // No row affected means the name was taken, which is an answer and not an error.
        return r.affected() == 1;
    }
    // add_job returns a row with the new id when it inserts. No row means the same player, track,
    // lap and digest are there already, and find_job looks that job up by the same four values.
    long long enqueue(const Job& job, const std::string& digest) override {
        std::vector<std::string> p = {std::to_string(job.player_id), job.track, std::to_string(job.lap), digest};
        Result added = run(storage_sql::add_job, {p[0], p[1], p[2], p[3], job.demo, now(),
                                                  std::to_string(job.claimed_frames), job.claimed_time});
        if (added.rows() == 1) return added.integer(0, 0);
        Result found = run(storage_sql::find_job, p);
        if (found.rows() != 1) throw StorageError("PostgreSQL: the job just queued is not there");
        return found.integer(0, 0);
    }
    // On true the transaction stays open and holds the row's lock, so finish_job or release_job
    // must follow on this same connection. With jobs 7 and 8 queued, the first server locks 7; a
    // second one skips it and gets 8 without waiting. The state stays 'queued' meanwhile, as only
    // the lock marks the job as taken.
    bool take_job(Job& job) override {
        run("BEGIN");
        Result r = run("SELECT " STORAGE_JOB_COLUMNS
                       " FROM jobs WHERE state = 'queued' ORDER BY id LIMIT 1 "
                       "FOR UPDATE SKIP LOCKED");
        if (r.rows() == 0) {
            // Ends the transaction just begun, so an idle connection does not keep it open.
            run("ROLLBACK");
            return false;
        }
        job = storage_sql::read_job(Row{r, 0});
        return true;
    }
    // Runs inside the transaction take_job began. The lap goes in first because the player's best
    // and the job's row both need its id; for a status other than 201 no lap is added and lap_id
    // stays 0. If a statement fails, run rolls back the whole and throws, and the job can be taken
    // again.
    void finish_job(const Job& job, JobOutcome& outcome, const std::string& ghost) override {
        outcome.lap_id = 0;
        std::string id = std::to_string(job.id), frames = std::to_string(outcome.frames);
        if (outcome.status == 201) {
            Result lap =
                run(storage_sql::add_lap, {id, std::to_string(job.player_id), job.track, frames, now(), ghost});
            outcome.lap_id = lap.integer(0, 0);
            run(storage_sql::keep_best,
                {job.track, std::to_string(job.player_id), std::to_string(outcome.lap_id), frames});
        }
        run("UPDATE jobs SET state = 'done', status = $2, reason = $3, lap_id = $4, frames = $5 "
            "WHERE id = $1",
            {id, std::to_string(outcome.status), outcome.reason, std::to_string(outcome.lap_id), frames});
        run("COMMIT");
    }
    // The job is not needed: the open transaction tells which one it is. take_job wrote nothing,
    // so rolling back just drops the lock on a row still 'queued'.
    void release_job(const Job&) override { run("ROLLBACK"); }
    JobOutcome outcome(long long job_id) override {
        Result r = run(storage_sql::outcome, {std::to_string(job_id)});
        // An unknown id gives status 0, the same as a job still waiting.
        if (r.rows() == 0) return JobOutcome{};
        return storage_sql::read_outcome(Row{r, 0});
    }
    long long rank_of(long long lap_id) override {
        Result r = run(storage_sql::rank_of, {std::to_string(lap_id)});
        // 0 stands for no row; a real rank starts at 1.
        return r.rows() ? r.integer(0, 0) : 0;
    }
    std::vector<BoardRow> board(const std::string& track, int limit) override {
        Result r = run(storage_sql::board, {track, std::to_string(limit)});
        std::vector<BoardRow> rows;
        // The rank is the row's place, so it rests on the query's order: the row at i = 2 gets 3.
        for (int i = 0; i < r.rows(); ++i) rows.push_back(storage_sql::read_board_row(Row{r, i}, i + 1));
        return rows;
    }
    bool ghost(long long lap_id, std::string& text) override {
        Result r = run(storage_sql::ghost, {std::to_string(lap_id)});
        if (r.rows() == 0) return false;
        text = r.text(0, 0);
        return true;
    }
    long long queued() override {
        Result r = run(storage_sql::queued);
        return r.integer(0, 0);
    }

private:
    // libpq's messages end in a newline and may hold several lines; this makes them one, as
    // 'a\nb\n' becomes 'a b'.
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

// Uses a connection of its own, closed on return. The advisory lock belongs to the session, so it
// is let go even when making the tables throws before the unlock. Servers keep each other out only
// if they use the same number.
bool prepare_postgres(const std::string& url, std::string& error) {
    try {
        PostgresStorage s(url);
        // Servers starting together make the tables one at a time.
        s.run("SELECT pg_advisory_lock(73400301)");
        s.script(storage_sql::schema("BIGSERIAL PRIMARY KEY", "BIGINT").c_str());
        s.run("SELECT pg_advisory_unlock(73400301)");
    } catch (const StorageError& e) {
        error = e.what();
        return false;
    }
    return true;
}
