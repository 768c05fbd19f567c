#include "platform/host/files/outputs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/host/files/key_script.h"
#include "platform/host/files/png_file.h"
#include "platform/host/files/standard_output.h"
#include "platform/host/present/frame_hook.h"

bool is_dump_frame_name(const std::string& name) {
    return name.size() == 16 && name.compare(0, 6, "frame-") == 0 && name.compare(12, 4, ".png") == 0 &&
           name.find_first_not_of("0123456789", 6) == 12;
}

namespace {

std::vector<std::string> frames_in(const std::string& dir) {
    std::vector<std::string> frames;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* entry = readdir(d))
            if (is_dump_frame_name(entry->d_name)) frames.push_back(entry->d_name);
        closedir(d);
    }
    return frames;
}

}   // namespace

std::string dump_frame_in(const std::string& dir) {
    std::vector<std::string> frames = frames_in(dir);
    return frames.empty() ? std::string() : *std::min_element(frames.begin(), frames.end());
}

Outputs::~Outputs() {
    finish_dump();
    if (!frame_seen_) remove_made_dirs();
    if (dump_lock_ >= 0) ::close(dump_lock_);
}

bool Outputs::dump_to(const std::string& dir, bool replace, int level, std::string& error) {
    // The folders to make, the innermost first; the outermost that exists
    // must be a folder.
    std::string at = dir;
    while (at.size() > 1 && at.back() == '/') at.pop_back();
    std::vector<std::string> missing;
    for (;;) {
        struct stat st;
        if (stat(at.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) break;
            error = dir + ": cannot make a directory there: " +
                    (at == dir ? std::string("a file has that name") : at + " is a file");
            return false;
        }
        if (errno != ENOENT) {
            error = dir + ": cannot make a directory there: " + std::strerror(errno);
            return false;
        }
        missing.push_back(at);
        std::size_t slash = at.find_last_of('/');
        if (slash == std::string::npos) break;
        at = slash == 0 ? "/" : at.substr(0, slash);
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (mkdir(it->c_str(), 0777) == 0) {
            made_dirs_.push_back(*it);
            continue;
        }
        // EROFS, EACCES, ENOSPC: the reason, not the ENOENT of a look after.
        int e = errno;
        error = dir + ": cannot make a directory there: " + std::strerror(e);
        remove_made_dirs();
        return false;
    }
    struct stat st;
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {   // a link to nothing, made meanwhile
        error = dir + ": cannot make a directory there";
        remove_made_dirs();
        return false;
    }
    // Two runs started at once into one folder would both find it free of
    // frames and mix theirs: the folder is held for the run, and looked at
    // again once held (a run that ended meanwhile left its frames there).
    int lock = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock >= 0 && flock(lock, LOCK_EX | LOCK_NB) != 0) {
        ::close(lock);
        error = dir + ": another hoverpad is writing its frames there; give each run a folder of its own";
        remove_made_dirs();
        return false;
    }
    if (lock >= 0 && !replace) {
        if (std::string frame = dump_frame_in(dir); !frame.empty()) {
            ::close(lock);
            error = "--dump " + dir + ": the folder holds the frames of another run (" + frame +
                    "); give another folder, or add --dump-replace to remove them first";
            return false;
        }
    }
    dump_lock_ = lock;
    dump_dir_ = dir;
    dumping_ = true;
    replace_frames_ = replace;
    dump_level_ = level;
    return true;
}

void Outputs::remove_made_dirs() {
    // Only an empty one goes: rmdir leaves anything with files in it.
    for (auto it = made_dirs_.rbegin(); it != made_dirs_.rend(); ++it) rmdir(it->c_str());
    made_dirs_.clear();
}

bool Outputs::trace_to(const std::string& path, std::string& error) { return trace_.open(path, error); }

bool Outputs::record_to(const std::string& path, std::string& error) {
    if (!record_.open(path, error)) return false;
    start_line(record_);
    std::fputs("# hoverpad demo: FRAME then the keyboard bytes delivered before that frame\n", record_.stream());
    return true;
}

void Outputs::fail(const std::string& message) {
    std::fprintf(stderr, "hoverpad: %s\n", message.c_str());
    failed_ = true;
}

// Each line goes out when it is complete: a full disk is said when it fills.
void Outputs::flush(AtomicFile& file) {
    std::string error;
    bool shared = file.shares_standard_output();
    if (!file.flush(error)) {
        fail(error);
        if (shared) standard_output_failure_said();
    }
}

// The game's text may have left its line open ("Loading textures ...").
void Outputs::start_line(const AtomicFile& file) {
    if (file.shares_standard_output()) console_end_line();
}

void Outputs::frame_shown(unsigned long long frame, const Screen& screen) {
    frame_seen_ = true;
    made_dirs_.clear();   // the run's now, whatever happens to it
    if (!dumping_) return;
    if (replace_frames_) {
        replace_frames_ = false;
        for (const std::string& old : frames_in(dump_dir_)) {
            if (unlink((dump_dir_ + "/" + old).c_str()) == 0 || errno == ENOENT) continue;
            fail(dump_dir_ + "/" + old + ": cannot be removed (--dump-replace): " + std::strerror(errno) +
                 "; no frames are written there");
            dumping_ = false;
            return;
        }
    }
    if (!dumper_) dumper_ = std::make_unique<FrameDumper>(dump_dir_, dump_level_, dump_workers_);
    // Game frames only, each as the frame hooks make it at its own moment.
    Picture picture = compose_picture(hooks_, screen, 1.0, dump_shape);
    std::string error;
    if (!dumper_->dump(frame, picture, screen.dac, error)) {
        fail(error);
        dumping_ = false;
        dumper_.reset();
    }
}

// The frames on their way are written; a failure among them is said.
void Outputs::finish_dump() {
    std::string error;
    if (dumper_ && !dumper_->finish(error)) fail(error);
    dumper_.reset();
}

void Outputs::flush_record_line() {
    if (record_.stream() && !record_bytes_.empty()) {
        start_line(record_);
        std::fprintf(record_.stream(), "%s\n", key_script_line(record_frame_, record_bytes_).c_str());
        flush(record_);
    }
    record_bytes_.clear();
}

std::string Outputs::demo_text() const {
    std::string text = "# hoverpad demo: FRAME then the keyboard bytes delivered before that frame\n" + kept_demo_;
    if (!kept_bytes_.empty()) text += key_script_line(kept_frame_, kept_bytes_) + "\n";
    return text;
}

void Outputs::key_received(unsigned long long frame, std::uint8_t byte) {
    if (keep_demo_) {
        if (frame != kept_frame_ && !kept_bytes_.empty()) {
            kept_demo_ += key_script_line(kept_frame_, kept_bytes_) + "\n";
            kept_bytes_.clear();
        }
        kept_frame_ = frame;
        kept_bytes_.push_back(byte);
    }
    if (!record_.stream()) return;
    if (frame != record_frame_) flush_record_line();
    record_frame_ = frame;
    record_bytes_.push_back(byte);
}

void Outputs::trace(unsigned long long frame, double x, double y, double speed, double heading, double turn_rate) {
    last_traced_ = frame;
    if (!trace_.stream()) return;
    start_line(trace_);
    std::fprintf(trace_.stream(), "%llu %.17g %.17g %.17g %.17g %.17g\n", frame, x, y, speed, heading, turn_rate);
    flush(trace_);
}

bool Outputs::close() {
    finish_dump();
    flush_record_line();
    for (AtomicFile* file : {&trace_, &record_}) {
        std::string error;
        bool shared = file->shares_standard_output();
        if (!frame_seen_) file->discard();
        else if (file->stream() && !file->commit(error)) {
            fail(error);
            if (shared) standard_output_failure_said();
        }
    }
    if (!frame_seen_) remove_made_dirs();
    return !failed_;
}

bool Outputs::cut_short() {
    if (last_traced_ == 0) frame_seen_ = false;   // no frame was finished: as a run that never started
    if (record_.stream() && last_traced_ != 0) {
        if (record_frame_ > last_traced_) record_bytes_.clear();
        if (record_frame_ != last_traced_) flush_record_line();
        record_frame_ = last_traced_;
        record_bytes_.push_back(0x01);   // Esc, as --frames N presses it: frame N is the last
    }
    return close();
}
