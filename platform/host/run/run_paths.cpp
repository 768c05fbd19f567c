#include "platform/host/run/run_paths.h"

#include <sys/stat.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The same file: one inode where both exist, else the same path once
// symbolic links and dot-dots are resolved. A terminal or a pipe read and
// written is no file written over.
bool same_file(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    bool a_exists = stat(a.c_str(), &sa) == 0, b_exists = stat(b.c_str(), &sb) == 0;
    if (a_exists && b_exists)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino && !S_ISCHR(sa.st_mode) &&
               !S_ISFIFO(sa.st_mode) && !S_ISSOCK(sa.st_mode);
    if (a_exists != b_exists) return false;
    std::error_code ec1, ec2;
    fs::path ca = fs::weakly_canonical(fs::absolute(a), ec1), cb = fs::weakly_canonical(fs::absolute(b), ec2);
    return !ec1 && !ec2 && ca == cb;
}

// A name --dump DIR writes: DIR/frame-NNNNNN.png.
bool in_dump(const std::string& dir, const std::string& file) {
    std::string name = fs::path(file).filename().string();
    bool frame_name = name.size() == 16 && name.compare(0, 6, "frame-") == 0 &&
                      name.compare(12, 4, ".png") == 0 &&
                      name.find_first_not_of("0123456789", 6) == 12;
    return frame_name && same_file(dir, fs::path(file).parent_path().empty()
                                            ? std::string(".")
                                            : fs::path(file).parent_path().string());
}

}  // namespace

bool settle_run_paths(Options& o, std::string& error) {
    std::error_code ec;
    o.start_dir = fs::current_path(ec).string();
    if (ec) {
        error = std::string("the current directory: ") + ec.message();
        return false;
    }
    for (std::string* path : {&o.dump, &o.trace, &o.record, &o.map, &o.ghost_file, &o.pack, &o.install})
        if (!path->empty()) *path = (fs::path(o.start_dir) / *path).string();

    struct Named { const char* option; const std::string& path; };
    const Named files[] = {{"--keys", o.keys}, {"--trace", o.trace}, {"--record", o.record}};
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = i + 1; j < 3; ++j) {
            if (files[i].path.empty() || files[j].path.empty() || !same_file(files[i].path, files[j].path))
                continue;
            error = std::string(files[i].option) + " and " + files[j].option + " name the same file, " +
                    files[j].path + "; give each its own";
            return false;
        }
        if (!o.dump.empty() && !files[i].path.empty() && in_dump(o.dump, files[i].path)) {
            error = std::string(files[i].option) + " names " + files[i].path +
                    ", a frame --dump would write; give each its own";
            return false;
        }
    }
    return true;
}
