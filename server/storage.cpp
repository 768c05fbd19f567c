#include "server/storage.h"

#include <unistd.h>

StorageSource::~StorageSource() {
    if (lock_fd_ >= 0) close(lock_fd_);
}

bool StorageSource::is_postgres() const {
    return where_.compare(0, 13, "postgresql://") == 0 || where_.compare(0, 11, "postgres://") == 0;
}

bool StorageSource::prepare(std::string& error) {
    return is_postgres() ? prepare_postgres(where_, error)
                         : prepare_sqlite(where_, lock_fd_, error);
}

std::unique_ptr<Storage> StorageSource::connect() const {
    return is_postgres() ? connect_postgres(where_) : connect_sqlite(where_);
}

StoragePool::Lease StoragePool::lease() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!free_.empty()) {
            std::unique_ptr<Storage> s = std::move(free_.back());
            free_.pop_back();
            return Lease(*this, std::move(s));
        }
    }
    return Lease(*this, source_.connect());
}

void StoragePool::give_back(std::unique_ptr<Storage> s) {
    if (!s) return;
    std::lock_guard<std::mutex> lock(mutex_);
    free_.push_back(std::move(s));
}
