/*
 * Lists the two fixed names, then walks the top of the track: the count line must be read first,
 * as it bounds the texture lines whose names follow.
 */
#include "extras/track_files.h"

#include <cstdlib>
#include <filesystem>

#include "assets/open_file.h"
#include "assets/track_reader.h"

std::vector<std::string> track_files(const std::string& dir) {
    auto in_dir = [&dir](const std::string& name) {
        return dir.empty() ? name : (std::filesystem::path(dir) / name).string();
    };
    std::vector<std::string> files = {in_dir("track"), in_dir("hoverpad.pcx")};
    struct stat st;
    std::FILE* fp = open_for_reading(files[0].c_str(), "r", &st);
    // An unopenable track still yields the two fixed names.
    if (!fp) return files;
    TrackReader in{fp, "track"};
    in.read_line();
    long count = std::strtol(in.line, nullptr, 10);
    TrackRefusal why;
    for (long i = 0; !texture_count_refused(count, why) && i < count; ++i) {
        TextureLine line;
        if (read_texture_line(in, line, why)) break;   // the loader stops there
        // An empty name joined to dir would give the directory itself.
        if (line.name[0]) files.push_back(in_dir(line.name));
    }
    std::fclose(fp);
    return files;
}
