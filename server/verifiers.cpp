/*
 * Runs the threads that turn queued jobs into outcomes, and lets requests wait for them. The
 * database is the queue and keeps the outcomes; memory only shortens the waits: wakes_ tells idle
 * threads of new work, and finished_ hands an outcome to the requests listed in waiting_. Those
 * three are guarded by mutex_, which is not held during a replay or a storage call. stop must join
 * the threads before the workers go, since a thread uses its worker by plain pointer.
 */
#include "server/verifiers.h"

#include <cstdio>

#include "extras/laps.h"

namespace {
// How often an idle thread looks for jobs other servers queued, and a
// waiting request for an outcome another server wrote. A SQLite database
// has no other server: every outcome is this server's, told at once, and a
// request looks in the database once (the job may have been done before it
// waited), then seldom, in case.
constexpr auto idle_look = std::chrono::milliseconds(50);
constexpr auto outcome_look = std::chrono::milliseconds(100);
constexpr auto own_outcome_look = std::chrono::milliseconds(5000);
}

void Verifiers::start(int count) {
    for (int i = 0; i < count; ++i) {
        ReplayWorker* worker = nullptr;
        if (!options_.full_replays) {
            workers_.push_back(std::make_unique<ReplayWorker>(options_.worker));
            worker = workers_.back().get();
            if (!worker->start()) std::fprintf(stderr, "hoverpad-server: a replay worker could not be started\n");
        }
        threads_.emplace_back([this, worker] { run(worker); });
    }
}

void Verifiers::stop() {
    // Set without mutex_, so a thread about to sleep can miss the notify; its wait lasts about 50
    // ms at most, after which it sees the flag.
    stopping_ = true;
    work_.notify_all();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
    workers_.clear();
}

void Verifiers::wake() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++wakes_;
    }
    work_.notify_one();
}

Verdict Verifiers::check(const Job& job, ReplayWorker* worker) {
    const ServedTrack* track = tracks_.get(job.track);
    if (!track) {
        Verdict v;
        v.status = 422, v.reason = "the track '" + job.track + "' is not served here";
        return v;
    }
    return verify_lap(options_, *track, job.demo, job.lap, worker);
}

void Verifiers::run(ReplayWorker* worker) {
    std::unique_ptr<Storage> storage;
    while (!stopping_) {
        Job job;
        bool taken = false;
        unsigned long long wakes_seen;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Read before the queue is looked at: if wakes_ goes from 7 to 8 between an empty
            // take_job and the sleep, the predicate sees 8 != 7 and the thread looks again at
            // once.
            wakes_seen = wakes_;
        }
        try {
            if (!storage) storage = source_.connect();
            taken = storage->take_job(job);
        } catch (const StorageError& e) {
            std::fprintf(stderr, "hoverpad-server: %s\n", e.what());
            storage.reset();
        }
        if (!taken) {
            std::unique_lock<std::mutex> lock(mutex_);
            work_.wait_for(lock, idle_look, [&] { return stopping_ || wakes_ != wakes_seen; });
            continue;
        }
        Verdict v = check(job, worker);
        JobOutcome outcome;
        outcome.status = v.status;
        outcome.reason = v.reason;
        outcome.frames = v.frames;
        if (v.status == 201 && job.claimed_frames >= 0 &&
            static_cast<unsigned long long>(job.claimed_frames) != v.frames) {
            outcome.status = 422;
            outcome.reason = "the demo's lap " + std::to_string(job.lap) + " is " + std::to_string(v.frames) +
                             " frames, not the " + std::to_string(job.claimed_frames) + " claimed";
        }
        // Tests v.status, not outcome.status, so when both claims are wrong the reason about the
        // time replaces the one about the frames. The times are compared as text, so a claim must
        // be written just as race_time writes it.
        if (v.status == 201 && !job.claimed_time.empty() && job.claimed_time != race_time(v.frames)) {
            outcome.status = 422;
            outcome.reason = "the demo's lap " + std::to_string(job.lap) + " is " + race_time(v.frames) + ", not the " +
                             job.claimed_time + " claimed";
        }
        if (outcome.status != 201) outcome.frames = 0;
        try {
            storage->finish_job(job, outcome, outcome.status == 201 ? v.ghost : std::string());
        } catch (const StorageError& e) {
            std::fprintf(stderr, "hoverpad-server: job %lld: %s\n", job.id, e.what());
            storage.reset();   // the job goes back to the queue with the connection (or at the next start)
            continue;
        }
        if (outcome.status == 0) continue;   // not this thread's to finish
        ++verified_;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto waiters = waiting_.equal_range(job.id);
            // Kept only when a request is waiting, since the last waiter is what removes it; a
            // later request finds the outcome in the database.
            if (waiters.first != waiters.second) finished_[job.id] = outcome;
            for (auto it = waiters.first; it != waiters.second; ++it) it->second->notify_one();
        }
    }
}

JobOutcome Verifiers::wait(StoragePool& pool, long long job_id, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    std::condition_variable told;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Registered before the first look in the database: a job this server finished earlier is
        // found there, one it finishes later lands in finished_, so no outcome falls between.
        waiting_.emplace(job_id, &told);
    }
    JobOutcome outcome;
    while (true) {
        {
            auto lease = pool.lease();
            outcome = lease->outcome(job_id);
        }
        if (outcome.status != 0) break;
        std::unique_lock<std::mutex> lock(mutex_);
        // On SQLite with a timeout of 12 s the database is read at about 0, 5 and 10 s; the last
        // wait ends at 12 s with a check of finished_ alone.
        auto look = std::min(
            deadline, std::chrono::steady_clock::now() + (source_.is_postgres() ? outcome_look : own_outcome_look));
        told.wait_until(lock, look, [&] { return finished_.count(job_id) > 0; });
        auto it = finished_.find(job_id);
        if (it != finished_.end()) {
            outcome = it->second;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) break;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = waiting_.find(job_id); it != waiting_.end() && it->first == job_id; ++it)
        if (it->second == &told) {
            waiting_.erase(it);
            break;
        }
    // Two requests may wait for one job, so the outcome stays until the last has left.
    if (!waiting_.count(job_id)) finished_.erase(job_id);
    return outcome;
}
