// The SQLite store: one file, WAL, the commit that ends a job synced before
// it returns (synchronous=FULL); the server's connections take turns to
// write through one lock of the process's own (one server a database), so
// none waits in SQLite's busy handler, which sleeps in steps of up to 100 ms
// and made the writers take turns far slower than they write (the busy
// timeout stays for anything else holding the file); every statement is
// prepared with bound parameters.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <ctime>
#include <mutex>
#include <unordered_map>

#include "server/storage.h"
#include "server/storage_sql.h"

namespace {

// A statement's text as SQLite binds it by number: $1 is a name to SQLite,
// numbered in the order the names first appear, ?1 the first parameter.
std::string numbered(const char* sql) {
    std::string text(sql);
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '$' && text[i + 1] >= '0' && text[i + 1] <= '9') text[i] = '?';
    return text;
}

// The statements of one connection, each prepared once (SQLite's parser
// was the better part of a request's time), known by their text's address.
class Prepared {
public:
    explicit Prepared(sqlite3* db) : db_(db) {}
    ~Prepared() {
        for (auto& kept : statements_) sqlite3_finalize(kept.second);
    }
    sqlite3* db() const { return db_; }
    sqlite3_stmt* get(const char* sql) {
        sqlite3_stmt*& s = statements_[sql];
        if (!s && sqlite3_prepare_v2(db_, numbered(sql).c_str(), -1, &s, nullptr) != SQLITE_OK) {
            statements_.erase(sql);
            throw StorageError(std::string("SQLite: ") + sqlite3_errmsg(db_));
        }
        return s;
    }

private:
    sqlite3* db_;
    std::unordered_map<const char*, sqlite3_stmt*> statements_;
};

// One use of a prepared statement: reset, and its values let go, after it.
class Statement {
public:
    Statement(Prepared& prepared, const char* sql) : db_(prepared.db()), s_(prepared.get(sql)) {}
    ~Statement() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    Statement& bind(int i, long long v) {
        check(sqlite3_bind_int64(s_, i, v));
        return *this;
    }
    Statement& bind(int i, const std::string& v) {
        check(sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
        return *this;
    }
    // True while there is a row.
    bool step() {
        int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw StorageError(std::string("SQLite: ") + sqlite3_errmsg(db_));
    }
    long long integer(int i) { return sqlite3_column_int64(s_, i); }
    std::string text(int i) {
        const unsigned char* t = sqlite3_column_text(s_, i);
        return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(s_, i)))
                 : std::string();
    }

private:
    void check(int rc) {
        if (rc != SQLITE_OK) throw StorageError(std::string("SQLite: ") + sqlite3_errmsg(db_));
    }
    sqlite3* db_;
    sqlite3_stmt* s_ = nullptr;
};

void exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string m = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        throw StorageError("SQLite: " + m);
    }
}

sqlite3* open_db(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        std::string m = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw StorageError(path + ": " + m);
    }
    sqlite3_busy_timeout(db, 10000);
    try {
        exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    return db;
}

// The turn to write, for the connections of this process.
std::mutex& writer_turn() {
    static std::mutex turn;
    return turn;
}

// A write transaction, in this connection's turn, rolled back unless committed.
class Transaction {
public:
    explicit Transaction(sqlite3* db) : turn_(writer_turn()), db_(db) { exec(db, "BEGIN IMMEDIATE"); }
    ~Transaction() {
        if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit() {
        exec(db_, "COMMIT");
        done_ = true;
    }

private:
    std::lock_guard<std::mutex> turn_;
    sqlite3* db_;
    bool done_ = false;
};

// Commits synced to the disk while it lives; the others (a job queued or
// taken, a player added) are synced with the next such commit, which is
// always before a lap is acknowledged, and a job lost before it is only
// sent again.
class Durable {
public:
    explicit Durable(sqlite3* db) : db_(db) { exec(db, "PRAGMA synchronous=FULL"); }
    ~Durable() { sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr); }

private:
    sqlite3* db_;
};

class SqliteStorage : public Storage {
public:
    explicit SqliteStorage(const std::string& path) : db_(open_db(path)), prepared_(db_) {}
    // Closed once the statements are finalized, after this.
    ~SqliteStorage() override { sqlite3_close_v2(db_); }

    bool find_player(const std::string& name, PlayerRecord& player) override {
        Statement s(prepared_, storage_sql::find_player);
        s.bind(1, name);
        if (!s.step()) return false;
        player = storage_sql::read_player(s);
        return true;
    }
    bool add_player(const std::string& name, const std::string& key_hash) override {
        std::lock_guard<std::mutex> turn(writer_turn());
        Statement s(prepared_, storage_sql::add_player);
        s.bind(1, name).bind(2, key_hash).bind(3, static_cast<long long>(std::time(nullptr))).step();
        return sqlite3_changes(db_) == 1;
    }
    long long enqueue(const Job& job, const std::string& digest) override {
        Transaction t(db_);
        Statement add(prepared_, storage_sql::add_job);
        add.bind(1, job.player_id).bind(2, job.track).bind(3, job.lap).bind(4, digest).bind(5, job.demo);
        add.bind(6, static_cast<long long>(std::time(nullptr))).bind(7, job.claimed_frames);
        add.bind(8, job.claimed_time);
        long long id;
        if (add.step()) {
            id = add.integer(0);
            while (add.step()) {}
        } else {   // sent before
            Statement find(prepared_, storage_sql::find_job);
            find.bind(1, job.player_id).bind(2, job.track).bind(3, job.lap).bind(4, digest);
            if (!find.step()) throw StorageError("SQLite: the job just queued is not there");
            id = find.integer(0);
        }
        t.commit();
        return id;
    }
    bool take_job(Job& job) override {
        Transaction t(db_);
        Statement s(prepared_,
                    "UPDATE jobs SET state = 'running' WHERE id = (SELECT id FROM jobs WHERE state = 'queued' "
                    "ORDER BY id LIMIT 1) RETURNING " STORAGE_JOB_COLUMNS);
        if (!s.step()) return false;
        job = storage_sql::read_job(s);
        while (s.step()) {}
        t.commit();
        return true;
    }
    void finish_job(const Job& job, JobOutcome& outcome, const std::string& ghost) override {
        // This commit is what a lap's acknowledgement waits for: synced, and
        // with it the WAL before it (the player, the job).
        Durable durable(db_);
        Transaction t(db_);
        long long now = static_cast<long long>(std::time(nullptr));
        outcome.lap_id = 0;
        Statement done(prepared_,
                       "UPDATE jobs SET state = 'done', status = $2, reason = $3, frames = $4 "
                       "WHERE id = $1 AND state = 'running'");
        done.bind(1, job.id).bind(2, outcome.status).bind(3, outcome.reason);
        done.bind(4, static_cast<long long>(outcome.frames)).step();
        if (sqlite3_changes(db_) != 1) {   // not this verifier's to finish: nothing changes
            outcome = JobOutcome{};
            return;
        }
        if (outcome.status == 201) {
            Statement lap(prepared_, storage_sql::add_lap);
            lap.bind(1, job.id).bind(2, job.player_id).bind(3, job.track);
            lap.bind(4, static_cast<long long>(outcome.frames)).bind(5, now).bind(6, ghost);
            if (!lap.step()) throw StorageError("SQLite: the lap was not added");
            outcome.lap_id = lap.integer(0);
            while (lap.step()) {}
            Statement best(prepared_, storage_sql::keep_best);
            best.bind(1, job.track).bind(2, job.player_id).bind(3, outcome.lap_id);
            best.bind(4, static_cast<long long>(outcome.frames)).step();
            Statement linked(prepared_, "UPDATE jobs SET lap_id = $2 WHERE id = $1");
            linked.bind(1, job.id).bind(2, outcome.lap_id).step();
        }
        t.commit();
    }
    void release_job(const Job& job) override {
        std::lock_guard<std::mutex> turn(writer_turn());
        Statement s(prepared_, "UPDATE jobs SET state = 'queued' WHERE id = $1 AND state = 'running'");
        s.bind(1, job.id).step();
    }
    JobOutcome outcome(long long job_id) override {
        Statement s(prepared_, storage_sql::outcome);
        s.bind(1, job_id);
        if (!s.step()) return JobOutcome{};
        return storage_sql::read_outcome(s);
    }
    long long rank_of(long long lap_id) override {
        Statement s(prepared_, storage_sql::rank_of);
        s.bind(1, lap_id);
        return s.step() ? s.integer(0) : 0;
    }
    std::vector<BoardRow> board(const std::string& track, int limit) override {
        Statement s(prepared_, storage_sql::board);
        s.bind(1, track).bind(2, limit);
        std::vector<BoardRow> rows;
        while (s.step()) rows.push_back(storage_sql::read_board_row(s, static_cast<long long>(rows.size()) + 1));
        return rows;
    }
    bool ghost(long long lap_id, std::string& text) override {
        Statement s(prepared_, storage_sql::ghost);
        s.bind(1, lap_id);
        if (!s.step()) return false;
        text = s.text(0);
        return true;
    }
    long long queued() override {
        Statement s(prepared_, storage_sql::queued);
        return s.step() ? s.integer(0) : 0;
    }

private:
    sqlite3* db_;
    Prepared prepared_;
};

}   // namespace

std::unique_ptr<Storage> connect_sqlite(const std::string& path) { return std::make_unique<SqliteStorage>(path); }

bool prepare_sqlite(const std::string& path, int& lock_fd, std::string& error) {
    // One server a database: a second one would queue again the jobs the first is verifying.
    lock_fd = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock_fd < 0) {
        error = path + ".lock: cannot be made beside the database";
        return false;
    }
    if (flock(lock_fd, LOCK_EX | LOCK_NB) != 0) {
        error = path +
                ": another server uses this database (a SQLite database serves one; use PostgreSQL "
                "for more)";
        close(lock_fd);
        lock_fd = -1;
        return false;
    }
    try {
        sqlite3* db = open_db(path);
        try {
            exec(db, storage_sql::schema("INTEGER PRIMARY KEY", "INTEGER").c_str());
            exec(db, "UPDATE jobs SET state = 'queued' WHERE state = 'running'");
        } catch (...) {
            sqlite3_close(db);
            throw;
        }
        sqlite3_close(db);
    } catch (const StorageError& e) {
        error = e.what();
        return false;
    }
    return true;
}
