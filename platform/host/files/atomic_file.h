// Every file a run writes (frame dumps, screenshots, the trace, the demo) is
// never seen half-written under its own name: the bytes go to a temporary
// file beside it, NAME.tmp-XXXXXX, which takes the name only once all of it
// was written and closed. A run that fails, or is killed, leaves whatever
// had the name before as it was (a kill -9 leaves the temporary file too);
// the new file keeps the permissions of the one it replaces.
//
// A stream is written as a stream, never replaced: a descriptor the run was
// given (/dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N, or a name for
// the file standard output or standard error already writes) is written
// through that descriptor, where the shell's redirection put it (appended
// after `>>`); a device or a FIFO is opened and written straight (a FIFO's
// wait for a reader ends at a stop signal, stop_signals.h).
//
// A symbolic link at the name is followed only where the kernel's protected
// symlinks rule would follow it: not in a sticky world-writable directory
// (/tmp, a shared folder) when someone else owns the link, neither the user
// nor the directory's owner. A link to nothing is refused, not replaced.
#pragma once
#include <cstdio>
#include <string>

class AtomicFile {
public:
    AtomicFile() = default;
    ~AtomicFile() { discard(); }
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Makes the temporary file (or opens the stream); false with a message
    // naming path when it cannot (a directory of that name, a missing or
    // read-only directory, a full disk, a link that is not followed).
    bool open(const std::string& path, std::string& error);
    // Makes a temporary file beside path for commit_new, following nothing.
    bool open_new(const std::string& path, std::string& error);
    std::FILE* stream() const { return file_; }
    const std::string& path() const { return path_; }
    // A stream that standard output writes to as well (the game's text).
    bool shares_standard_output() const { return shares_stdout_; }

    // Sends what is buffered on; false with a message when a write failed.
    bool flush(std::string& error);
    // Closes the file and gives it its name; false with a message when any
    // write failed, and then nothing is left behind.
    bool commit(std::string& error);
    // Gives the file opened by open_new the name only if nothing has it,
    // never replacing: false with taken set when something does (the file
    // stays, to be given another name), else as commit.
    bool commit_new(const std::string& name, bool& taken, std::string& error);
    // Closes and removes the temporary file; the name keeps what it had.
    void discard();

private:
    bool failed(std::string& error, int error_number);
    bool open_stream(int fd, bool owned, std::string& error);
    bool make_temporary(const std::string& beside, unsigned mode, std::string& error);
    bool close_file(std::string& error);

    std::FILE* file_ = nullptr;
    std::string path_, target_, temporary_;   // target_: path_, or where its link points
    bool shares_stdout_ = false;
};

// Makes the directories path lies in (0700, as many as are missing); false
// with a message naming the one that could not be made.
bool make_parent_dirs(const std::string& path, std::string& error);
