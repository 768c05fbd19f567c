// Every file a run writes (frame dumps, screenshots, the trace, the demo) is
// never seen half-written under its own name: the bytes go to a temporary
// file beside it, NAME.tmp-XXXXXX, which takes the name only once all of it
// was written and closed. A run that fails, or is killed, leaves whatever
// had the name before as it was (a kill -9 leaves the temporary file too).
// A name that is a symbolic link to a file is written through the link; a
// device or a pipe (--trace /dev/stdout) is written straight, as a stream.
#pragma once
#include <cstdio>
#include <string>

class AtomicFile {
public:
    AtomicFile() = default;
    ~AtomicFile() { discard(); }
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Makes the temporary file; false with a message naming path when it
    // cannot be made (a directory of that name, a missing or read-only
    // directory, a full disk).
    bool open(const std::string& path, std::string& error);
    std::FILE* stream() const { return file_; }
    const std::string& path() const { return path_; }

    // Sends what is buffered on; false with a message when a write failed.
    bool flush(std::string& error);
    // Closes the file and gives it its name; false with a message when any
    // write failed, and then nothing is left behind.
    bool commit(std::string& error);
    // Closes and removes the temporary file; the name keeps what it had.
    void discard();

private:
    bool failed(std::string& error, int error_number);

    std::FILE* file_ = nullptr;
    std::string path_, target_, temporary_;   // target_: path_, or where its link points
};

// Makes the directories path lies in (0700, as many as are missing); false
// with a message naming the one that could not be made.
bool make_parent_dirs(const std::string& path, std::string& error);
