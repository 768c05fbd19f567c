#include "platform/host/run/run_paths.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "platform/host/files/outputs.h"

namespace fs = std::filesystem;

namespace {

// The same file: one inode where both exist, else the same path once
// symbolic links and dot-dots are resolved. A terminal or a pipe read and
// written is no file written over.
bool same_file(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    bool a_exists = stat(a.c_str(), &sa) == 0, b_exists = stat(b.c_str(), &sb) == 0;
    if (a_exists && b_exists)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino && !S_ISCHR(sa.st_mode) && !S_ISFIFO(sa.st_mode) &&
               !S_ISSOCK(sa.st_mode);
    if (a_exists != b_exists) return false;
    std::error_code ec1, ec2;
    fs::path ca = fs::weakly_canonical(fs::absolute(a), ec1), cb = fs::weakly_canonical(fs::absolute(b), ec2);
    return !ec1 && !ec2 && ca == cb;
}

// A name --dump DIR writes: DIR/frame-NNNNNN.png.
bool in_dump(const std::string& dir, const std::string& file) {
    return is_dump_frame_name(fs::path(file).filename().string()) &&
           same_file(dir,
                     fs::path(file).parent_path().empty() ? std::string(".") : fs::path(file).parent_path().string());
}

struct Named {
    const char* option;
    const std::string& path;
};

// What the run writes: --map's plan (--map draws and ends), or the trace and the demo.
std::vector<Named> outputs_of(const Options& o) {
    if (!o.map.empty()) return {{"--map", o.map}};
    return {{"--trace", o.trace}, {"--record", o.record}, {"--sound-out", o.sound_out}};
}

}   // namespace

bool settle_run_paths(Options& o, std::string& error) {
    std::error_code ec;
    o.start_dir = fs::current_path(ec).string();
    if (ec) {
        error = std::string("the current directory: ") + ec.message();
        return false;
    }
    for (std::string* path : {&o.dump, &o.trace, &o.record, &o.map, &o.ghost_file, &o.sound_out, &o.pack, &o.install})
        if (!path->empty()) *path = (fs::path(o.start_dir) / *path).string();

    // Every file the run reads, then every file it writes: each pair is one
    // file at most once, save two files read.
    std::vector<Named> files = {{"--keys", o.keys}, {"--ghost", o.ghost_file}, {"--config", o.config}};
    if (!o.map.empty()) files.push_back({"--trace", o.trace});
    const std::size_t reads = files.size();
    for (const Named& out : outputs_of(o)) files.push_back(out);
    for (std::size_t i = 0; i < files.size(); ++i) {
        for (std::size_t j = std::max(i + 1, reads); j < files.size(); ++j) {
            if (files[i].path.empty() || files[j].path.empty() || !same_file(files[i].path, files[j].path)) continue;
            error = std::string(files[i].option) + " and " + files[j].option + " name the same file, " + files[j].path +
                    "; give each its own";
            return false;
        }
        if (!o.dump.empty() && !files[i].path.empty() && same_file(o.dump, files[i].path)) {
            error = std::string(files[i].option) + " and --dump name the same place, " + files[i].path +
                    "; give each its own";
            return false;
        }
        if (!o.dump.empty() && !files[i].path.empty() && in_dump(o.dump, files[i].path)) {
            error = std::string(files[i].option) + " names " + files[i].path +
                    ", a frame --dump would write; give each its own";
            return false;
        }
    }
    // The frames of two runs in one folder could not be told apart.
    if (o.dump_replace && o.dump.empty()) {
        error = "--dump-replace goes with --dump DIR";
        return false;
    }
    if (std::string frame = o.dump.empty() || o.dump_replace ? "" : dump_frame_in(o.dump); !frame.empty()) {
        error = "--dump " + o.dump + ": the folder holds the frames of another run (" + frame +
                "); give another folder, or add --dump-replace to remove them first";
        return false;
    }
    return true;
}

bool outputs_clear_of_track(const Options& o, const std::vector<std::string>& track_files, std::string& error) {
    for (const std::string& file : track_files) {
        const char* writer = nullptr;
        for (const Named& out : outputs_of(o))
            if (!out.path.empty() && same_file(out.path, file)) writer = out.option;
        if (!o.dump.empty() && in_dump(o.dump, file)) writer = "--dump";
        if (!writer) continue;
        error = std::string(writer) + " would write over " + fs::absolute(file).string() +
                ", a file the game reads to play the track; give the output another name";
        return false;
    }
    return true;
}
