// hoverpad-track-from: a track from its centre line (tools/centre_line.h),
// so a track maker writes the way's pieces, not the walls:
//
//   hoverpad-track-from PATH OUT_DIR
//
// writes the directory OUT_DIR: track, the pictures it names (copied from
// beside PATH, or the default tiles made here as walls.pcx), the sprite sheet
// hoverpad.pcx (made by the content generators' own code) and description.
// The directory appears whole or not at all: it is written beside its name
// and renamed into place, and an OUT_DIR that holds anything is refused.
// Exit status 0, 1 when the centre line is refused or nothing could be
// written (a message naming the file, and line, and what to do), 2 for a
// wrong command line.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "centre_line.h"
#include "content_art.h"

const char* const generator_name = "hoverpad-track-from";

namespace {

constexpr std::size_t most_bytes = 1 << 20;

int refuse(const std::string& what) {
    std::fprintf(stderr, "hoverpad-track-from: %s\n", what.c_str());
    return 1;
}

bool read_file(const std::string& path, std::string& bytes, std::string& error) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = path + ": not a file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    bytes = s.str();
    if (!in.good() && !in.eof()) {
        error = path + ": cannot be read";
        return false;
    }
    if (bytes.size() > most_bytes) {
        error = path + ": more than 1 MiB; a centre line is a few lines";
        return false;
    }
    return true;
}

bool write_bytes(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fflush(f) == 0 && fsync(fileno(f)) == 0 && ok;
    return std::fclose(f) == 0 && ok;
}

std::string as_string(const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); }

}   // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf(
            "usage: hoverpad-track-from PATH OUT_DIR\n"
            "Makes the track directory OUT_DIR from the centre line in PATH (see "
            "docs/tracks.md).\n");
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: hoverpad-track-from PATH OUT_DIR (try hoverpad-track-from --help)\n");
        return 2;
    }
    const std::string path = argv[1];
    std::string out = argv[2];
    while (out.size() > 1 && out.back() == '/') out.pop_back();

    std::string text, error;
    if (!read_file(path, text, error)) return refuse(error);
    CentreLine line;
    MadeTrack made;
    if (!read_centre_line(text, path, line, error) || !centre_line_track(line, path, made, error)) return refuse(error);

    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(out, ec) && !(fs::is_directory(out, ec) && fs::is_empty(out, ec)))
        return refuse(out + ": already there; give a new directory (or an empty one) for the track");
    // The pictures named, read before anything is written.
    fs::path beside = fs::path(path).parent_path();
    std::vector<std::pair<std::string, std::string>> files;   // name, bytes
    files.push_back({"track", made.track});
    if (line.textures.empty()) {
        Picture tiles;
        brick_tile(tiles, 0, 0);
        stone_tile(tiles, tile, 0);
        files.push_back({default_picture, as_string(pcx_bytes(tiles))});
    }
    for (const CentreTexture& t : line.textures) {
        bool seen = false;
        for (const auto& f : files) seen = seen || f.first == t.picture;
        if (seen) continue;
        std::string bytes;
        if (t.picture == "hoverpad.pcx" || t.picture == "track" || t.picture == "description")
            return refuse(path + ":" + std::to_string(t.line) + ": '" + t.picture +
                          "' is a name the track directory keeps for its own file: rename the picture");
        if (!read_file((beside / t.picture).string(), bytes, error))
            return refuse(path + ":" + std::to_string(t.line) + ": the picture " + error +
                          "; put it beside the centre line");
        files.push_back({t.picture, bytes});
    }
    files.push_back({"hoverpad.pcx", as_string(pcx_bytes(hoverpad_sheet()))});
    files.push_back({"description", "made from " + fs::path(path).filename().string() + ": " +
                                        std::to_string(made.length / 1000) + " units round, " +
                                        std::to_string(line.width / 1000) + " wide\n"});

    fs::path target = fs::absolute(out, ec);
    std::string temp = (target.parent_path() / (target.filename().string() + ".tmp-XXXXXX")).string();
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) return refuse(out + ": cannot be written beside: " + std::strerror(errno));
    std::string dir = name.data();
    bool ok = true;
    for (const auto& f : files) ok = ok && write_bytes(dir + "/" + f.first, f.second);
    if (ok) ok = chmod(dir.c_str(), 0755) == 0;
    if (ok) ok = std::rename(dir.c_str(), target.c_str()) == 0;
    if (!ok) {
        std::string why = std::strerror(errno);
        fs::remove_all(dir, ec);
        return refuse(out + ": cannot be written: " + why);
    }
    std::printf(
        "hoverpad-track-from: wrote %s: %d walls, %s units round; check it with hoverpad --check "
        "%s, "
        "play it with hoverpad --track %s\n",
        out.c_str(), made.walls, std::to_string(made.length / 1000).c_str(), out.c_str(), out.c_str());
    return 0;
}
