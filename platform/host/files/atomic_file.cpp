#include "platform/host/files/atomic_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// mkstemp makes files of mode 0600; the file gets what fopen would give it.
mode_t file_mode() {
    static const mode_t mode = [] {
        mode_t mask = umask(0);
        umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}

}  // namespace

bool AtomicFile::open(const std::string& path, std::string& error) {
    discard();
    path_ = path;
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        error = path + ": is a directory";
        return false;
    }
    // A device or a pipe (/dev/stdout, a FIFO) has no room beside it for a
    // second file, nor a name to give: it is written as the stream it is.
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        file_ = std::fopen(path.c_str(), "wb");
        return file_ ? true : failed(error, errno);
    }
    // A symbolic link to a file is written through, as fopen would: the new
    // file takes the place of what it points at, and the link stays.
    target_ = path;
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        std::error_code ec;
        std::filesystem::path real = std::filesystem::canonical(path, ec);
        if (!ec) target_ = real.string();
    }
    std::string name = target_ + ".tmp-XXXXXX";
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    int fd = mkstemp(buffer.data());
    if (fd < 0) return failed(error, errno);
    temporary_ = buffer.data();
    fchmod(fd, file_mode());
    file_ = fdopen(fd, "wb");
    if (!file_) {
        int e = errno;
        close(fd);
        return failed(error, e);
    }
    return true;
}

bool AtomicFile::flush(std::string& error) {
    if (!file_) return true;
    // A write that failed inside the stream (libpng's) left errno saying why.
    if (std::fflush(file_) != 0 || std::ferror(file_)) return failed(error, errno);
    return true;
}

bool AtomicFile::commit(std::string& error) {
    if (!file_) return false;
    errno = 0;
    bool written = std::fflush(file_) == 0 && !std::ferror(file_);
    int e = errno;
    if (std::fclose(file_) != 0 && written) {
        written = false;
        e = errno;
    }
    file_ = nullptr;
    if (!written) return failed(error, e);
    if (!temporary_.empty() && std::rename(temporary_.c_str(), target_.c_str()) != 0)
        return failed(error, errno);
    temporary_.clear();
    return true;
}

void AtomicFile::discard() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (!temporary_.empty()) unlink(temporary_.c_str());
    temporary_.clear();
}

// The message names the file the user asked for, not the temporary one.
bool AtomicFile::failed(std::string& error, int error_number) {
    error = path_ + ": " + (error_number ? std::strerror(error_number) : "could not be written");
    discard();
    return false;
}

namespace {

bool make_dirs(const std::string& dir) {
    if (dir.empty()) return true;
    struct stat st;
    if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    std::size_t slash = dir.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !make_dirs(dir.substr(0, slash))) return false;
    return mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

bool make_parent_dirs(const std::string& path, std::string& error) {
    std::size_t slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? "" : path.substr(0, slash);
    if (make_dirs(dir)) return true;
    error = dir + ": " + std::strerror(errno);
    return false;
}
