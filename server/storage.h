// Where players, verification jobs and laps are kept: SQLite (a file, WAL,
// every commit synced: a lap acknowledged is on disk) for one server, or
// PostgreSQL for any number of servers sharing one database. One connection
// is one Storage, used by one thread at a time (StoragePool hands them out).
//
// A lap goes in as a job (its demo), queued; a verifier takes a job, replays
// it and finishes it: the lap, the player's best and the job's outcome go in
// one transaction, so a job is done once. A job a server was verifying when
// it died goes back to the queue: PostgreSQL's row lock (FOR UPDATE SKIP
// LOCKED) is let go with the dead connection; a SQLite database belongs to
// one server at a time (a lock beside it), which queues again at start the
// jobs it had taken.
#pragma once
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

struct StorageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct PlayerRecord {
    long long id = 0;
    std::string key_hash;
};

struct Job {
    long long id = 0, player_id = 0;
    std::string track, demo;
    int lap = 1;
    long long claimed_frames = -1;   // what the client claimed (-1, "": nothing), checked, never taken
    std::string claimed_time;
};

// A job's outcome: status 0 while it waits or is being verified, then 201
// (lap_id, frames), 422 or 500 (reason).
struct JobOutcome {
    int status = 0;
    std::string reason;
    long long lap_id = 0;
    unsigned long long frames = 0;
};

struct BoardRow {
    long long rank = 0, lap_id = 0;
    std::string player;
    unsigned long long frames = 0;
    long long when = 0;   // seconds since 1970, UTC
};

class Storage {
public:
    virtual ~Storage() = default;

    virtual bool find_player(const std::string& name, PlayerRecord& player) = 0;
    // Adds the player unless the name is taken (then false: another request took it first).
    virtual bool add_player(const std::string& name, const std::string& key_hash) = 0;

    // The job's id: a new one, or that of the same demo sent before by the
    // same player for the same track and lap.
    virtual long long enqueue(const Job& job, const std::string& digest) = 0;
    // Claims the oldest queued job no one else holds; false when there is none.
    virtual bool take_job(Job& job) = 0;
    // Ends the job taken: the lap (when status is 201) with its ghost, the
    // player's best, the outcome; one transaction. outcome.lap_id is set.
    virtual void finish_job(const Job& job, JobOutcome& outcome, const std::string& ghost) = 0;
    // Gives a taken job back to the queue unfinished.
    virtual void release_job(const Job& job) = 0;
    virtual JobOutcome outcome(long long job_id) = 0;

    // 1 + the players whose best is better than the lap (ties: the earlier lap first).
    virtual long long rank_of(long long lap_id) = 0;
    // The best lap of each player on track, best first.
    virtual std::vector<BoardRow> board(const std::string& track, int limit) = 0;
    virtual bool ghost(long long lap_id, std::string& text) = 0;
    // How many jobs wait (for tests and the benchmark).
    virtual long long queued() = 0;
};

// A database named by --db: a postgresql:// (or postgres://) URL, else a
// SQLite file.
class StorageSource {
public:
    explicit StorageSource(std::string where) : where_(std::move(where)) {}
    ~StorageSource();   // lets go of the database
    StorageSource(const StorageSource&) = delete;
    StorageSource& operator=(const StorageSource&) = delete;
    bool is_postgres() const;
    // Makes the tables, and for SQLite takes the database for this process
    // and queues again the jobs a dead server had taken. False with a message.
    bool prepare(std::string& error);
    std::unique_ptr<Storage> connect() const;   // throws StorageError
    const std::string& where() const { return where_; }

private:
    std::string where_;
    int lock_fd_ = -1;
};

// Connections handed out to one thread at a time, made as they are needed,
// at most `most` at once: a request waits for one (a database takes only so
// many connections, and hundreds of requests come at once).
class StoragePool {
public:
    StoragePool(const StorageSource& source, int most) : source_(source), most_(most) {}
    class Lease {
    public:
        Lease(StoragePool& pool, std::unique_ptr<Storage> s) : pool_(pool), s_(std::move(s)) {}
        ~Lease() { pool_.give_back(std::move(s_)); }
        Storage* operator->() { return s_.get(); }
        Storage& operator*() { return *s_; }
        Lease(const Lease&) = delete;
        // A connection that failed is not given back.
        void broken() { s_.reset(); }

    private:
        StoragePool& pool_;
        std::unique_ptr<Storage> s_;
    };
    Lease lease();

private:
    void give_back(std::unique_ptr<Storage> s);
    const StorageSource& source_;
    int most_, out_ = 0;   // connections made and not broken
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<Storage>> free_;
};

std::unique_ptr<Storage> connect_sqlite(const std::string& path);
bool prepare_sqlite(const std::string& path, int& lock_fd, std::string& error);
std::unique_ptr<Storage> connect_postgres(const std::string& url);
bool prepare_postgres(const std::string& url, std::string& error);
