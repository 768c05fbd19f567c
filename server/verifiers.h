// The verification threads of a server: each with a connection of its own
// and a replay worker of its own (the pool, started with the threads),
// takes the oldest queued job no one holds (whichever server queued it),
// replays it (verify.h) and finishes it. A request waits for its job's
// outcome here: told at once when a thread of this server finished it, by
// looking in the database now and then when another server did.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "server/served_tracks.h"
#include "server/storage.h"
#include "server/verify.h"

class Verifiers {
public:
    Verifiers(const StorageSource& source, const ServedTracks& tracks, const VerifyOptions& options)
        : source_(source), tracks_(tracks), options_(options) {}
    ~Verifiers() { stop(); }

    void start(int count);
    // Lets each thread finish the replay it is in (or give its job back) and end.
    void stop();
    // A job was queued: a thread that waits starts at once.
    void wake();
    // The job's outcome, status 0 if it has none within timeout.
    JobOutcome wait(StoragePool& pool, long long job_id, std::chrono::milliseconds timeout);

    // The jobs verified by this server, for the benchmark.
    long long verified() const { return verified_; }

private:
    void run(ReplayWorker* worker);
    Verdict check(const Job& job, ReplayWorker* worker);

    const StorageSource& source_;
    const ServedTracks& tracks_;
    VerifyOptions options_;
    std::vector<std::thread> threads_;
    std::vector<std::unique_ptr<ReplayWorker>> workers_;
    std::atomic<bool> stopping_{false};
    std::atomic<long long> verified_{0};
    std::mutex mutex_;
    std::condition_variable work_;
    unsigned long long wakes_ = 0;
    // The requests waiting, each told alone (a job two requests sent has two):
    // waking every waiting request at each job done cost more than the replays.
    std::multimap<long long, std::condition_variable*> waiting_;
    std::map<long long, JobOutcome> finished_;
};
