#include "platform/host/files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/host/run/stop_signals.h"

namespace {

// mkstemp makes files of mode 0600; a new file gets what fopen would give it.
mode_t file_mode() {
    static const mode_t mode = [] {
        mode_t mask = umask(0);
        umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}

// The descriptor a name stands for (/dev/stdout, /dev/stderr, /dev/fd/N,
// /proc/self/fd/N), or -1. Opening such a name again would give a new file
// or, for a file the shell redirected to, one that the rename replaces.
int named_descriptor(const std::string& path) {
    if (path == "/dev/stdout") return 1;
    if (path == "/dev/stderr") return 2;
    const std::string prefixes[] = {"/dev/fd/", "/proc/self/fd/", "/proc/" + std::to_string(getpid()) + "/fd/"};
    for (const std::string& prefix : prefixes) {
        if (path.compare(0, prefix.size(), prefix) != 0) continue;
        std::string digits = path.substr(prefix.size());
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            return -1;
        return std::atoi(digits.c_str());
    }
    return -1;
}

std::string parent_of(const std::string& name) {
    std::size_t slash = name.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : name.substr(0, slash);
}

// Follows the symbolic links at path as fs.protected_symlinks would: a link
// in a sticky directory anyone may write to is followed only when the user
// or the directory's owner made it; anyone could have planted it, pointing
// at a file of the user's to be replaced. Gives the file path comes to, or
// the descriptor it names (fd >= 0); false with a message for a link that
// is not followed, or leads nowhere.
bool resolve(const std::string& path, std::string& target, int& fd, std::string& error) {
    std::string name = path;
    for (int hops = 0;; ++hops) {
        fd = named_descriptor(name);
        if (fd >= 0) return true;
        struct stat st;
        bool missing = lstat(name.c_str(), &st) != 0;
        if (missing || !S_ISLNK(st.st_mode)) {
            if (missing && hops > 0 && errno == ENOENT) {
                error = path + ": a symbolic link to " + name +
                        ", which does not exist; a link to nothing is not followed (remove it, or name another file)";
                return false;
            }
            target = name;
            return true;
        }
        std::string dir = parent_of(name);
        struct stat ds;
        if (stat(dir.c_str(), &ds) == 0 && (ds.st_mode & S_ISVTX) && (ds.st_mode & S_IWOTH) && st.st_uid != geteuid() &&
            st.st_uid != ds.st_uid) {
            error = (name == path ? path : path + ": " + name) + ": a symbolic link that user " +
                    std::to_string(st.st_uid) + " made in " + dir +
                    ", a folder anyone may write to; it is not followed (remove it, or name another file)";
            return false;
        }
        std::vector<char> buffer(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 2);
        ssize_t n = hops < 40 ? readlink(name.c_str(), buffer.data(), buffer.size() - 1) : -1;
        if (n <= 0) {
            error = path + ": " + std::strerror(hops < 40 ? errno : ELOOP);
            return false;
        }
        std::string link(buffer.data(), static_cast<std::size_t>(n));
        name = link[0] == '/' ? link : dir + "/" + link;
    }
}

bool same_file(int fd, const struct stat& st) {
    struct stat other;
    return fstat(fd, &other) == 0 && other.st_dev == st.st_dev && other.st_ino == st.st_ino;
}

// A device or a FIFO, opened without waiting: a FIFO with no reader yet is
// tried again until one comes or a stop signal arrives (EINTR). The
// descriptor then blocks as a stream does.
int open_device(const std::string& target, bool fifo, int& fd) {
    for (;;) {
        fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            return 0;
        }
        if (errno != ENXIO || !fifo) return errno;
        if (stop_signal_caught()) return EINTR;
        const timespec pause = {0, 20 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
}

}   // namespace

bool AtomicFile::open(const std::string& path, std::string& error) {
    discard();
    path_ = path;
    std::string target;
    int fd = -1;
    if (!resolve(path, target, fd, error)) return false;
    if (fd >= 0) return open_stream(fd, false, error);
    struct stat st;
    bool exists = stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        error = path + ": is a directory";
        return false;
    }
    // A device or a FIFO has no room beside it for a second file, nor a name
    // to give: it is written as the stream it is.
    if (exists && !S_ISREG(st.st_mode)) {
        int e = open_device(target, S_ISFIFO(st.st_mode), fd);
        if (e == EINTR) {
            error = path + ": nothing opened the FIFO to read it before the stop signal";
            return false;
        }
        return e ? failed(error, e) : open_stream(fd, true, error);
    }
    // The file standard output or standard error already writes (the
    // shell's `> FILE`): through that descriptor, or the console's text in
    // it would be lost with the file the rename replaces.
    if (exists)
        for (int standard : {STDOUT_FILENO, STDERR_FILENO})
            if (same_file(standard, st)) return open_stream(standard, false, error);
    target_ = target;
    return make_temporary(target, exists ? st.st_mode & 0777 : file_mode(), error);
}

bool AtomicFile::open_new(const std::string& path, std::string& error) {
    discard();
    path_ = target_ = path;
    return make_temporary(path, file_mode(), error);
}

// A descriptor of the run's own (owned) or one it was given, which stays
// open for the rest of the run: a copy of it is written and closed.
bool AtomicFile::open_stream(int fd, bool owned, std::string& error) {
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0) return failed(error, errno);   // no such descriptor open
    if ((flags & O_ACCMODE) == O_RDONLY) {
        if (owned) close(fd);
        error = path_ + ": the descriptor is open for reading only";
        return false;
    }
    int own = owned ? fd : fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (own < 0) return failed(error, errno);
    // "w" on a descriptor truncates nothing: the bytes go where its offset
    // is, at the end after the shell's `>>`.
    file_ = fdopen(own, "w");
    if (!file_) {
        int e = errno;
        close(own);
        return failed(error, e);
    }
    struct stat st;
    shares_stdout_ = fstat(own, &st) == 0 && same_file(STDOUT_FILENO, st);
    return true;
}

bool AtomicFile::make_temporary(const std::string& beside, unsigned mode, std::string& error) {
    std::string name = beside + ".tmp-XXXXXX";
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    int fd = mkstemp(buffer.data());
    if (fd < 0) return failed(error, errno);
    temporary_ = buffer.data();
    fchmod(fd, static_cast<mode_t>(mode));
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

bool AtomicFile::close_file(std::string& error) {
    errno = 0;
    bool written = std::fflush(file_) == 0 && !std::ferror(file_);
    int e = errno;
    if (std::fclose(file_) != 0 && written) {
        written = false;
        e = errno;
    }
    file_ = nullptr;
    return written || failed(error, e);
}

bool AtomicFile::commit(std::string& error) {
    if (!file_ || !close_file(error)) return false;
    if (!temporary_.empty() && std::rename(temporary_.c_str(), target_.c_str()) != 0) return failed(error, errno);
    temporary_.clear();
    return true;
}

bool AtomicFile::commit_new(const std::string& name, bool& taken, std::string& error) {
    taken = false;
    if (file_ && !close_file(error)) return false;
    if (temporary_.empty()) return false;
    path_ = name;
    int e = EINVAL;
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) {
        temporary_.clear();
        return true;
    }
    e = errno;
#endif
    // A file system (or a C library) without the flag: a second link, made
    // only if the name is free.
    if (e == EINVAL || e == ENOSYS || e == ENOTSUP) {
        if (link(temporary_.c_str(), name.c_str()) == 0) {
            unlink(temporary_.c_str());
            temporary_.clear();
            return true;
        }
        e = errno;
    }
    if (e == EEXIST) {
        taken = true;
        return false;
    }
    return failed(error, e);
}

void AtomicFile::discard() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (!temporary_.empty()) unlink(temporary_.c_str());
    temporary_.clear();
    shares_stdout_ = false;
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

}   // namespace

bool make_parent_dirs(const std::string& path, std::string& error) {
    std::size_t slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? "" : path.substr(0, slash);
    if (make_dirs(dir)) return true;
    error = dir + ": " + std::strerror(errno);
    return false;
}
