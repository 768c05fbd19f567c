/*
 * Chooses the database by the form of its name and shares out its connections. StorageSource sends
 * a PostgreSQL URL to one set of functions and anything else to SQLite's. StoragePool reuses an
 * idle connection or makes one below its limit, and a Lease returns it when destroyed, so the pool
 * has to outlive its leases.
 */
#include "server/storage.h"

#include <unistd.h>

#include <chrono>

StorageSource::~StorageSource() {
    if (lock_fd_ >= 0) close(lock_fd_);
}

bool StorageSource::is_postgres() const {
    return where_.compare(0, 13, "postgresql://") == 0 || where_.compare(0, 11, "postgres://") == 0;
}

bool StorageSource::prepare(std::string& error) {
    return is_postgres() ? prepare_postgres(where_, error) : prepare_sqlite(where_, lock_fd_, error);
}

std::unique_ptr<Storage> StorageSource::connect() const {
    return is_postgres() ? connect_postgres(where_) : connect_sqlite(where_);
}

StoragePool::Lease StoragePool::lease() {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!returned_.wait_for(lock, std::chrono::seconds(30), [this] { return !free_.empty() || out_ < most_; }))
            throw StorageError("all " + std::to_string(most_) + " connections to the database are busy");
        if (!free_.empty()) {
            std::unique_ptr<Storage> s = std::move(free_.back());
            free_.pop_back();
            return Lease(*this, std::move(s));
        }
        // Counts the connection before it is made, so that connecting can go on without the mutex
        // and the limit still holds.
        ++out_;
    }
    try {
        return Lease(*this, source_.connect());
    } catch (...) {
        // No connection came of it: the place is freed and a waiting thread may try.
        std::lock_guard<std::mutex> lock(mutex_);
        --out_;
        returned_.notify_one();
        throw;
    }
}

void StoragePool::give_back(std::unique_ptr<Storage> s) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Idle connections stay counted in out_; one marked broken arrives as null and makes room for
    // a new one.
    if (s) free_.push_back(std::move(s));
    else --out_;   // broken
    returned_.notify_one();
}
