/*
 * Packs a track's folder into one zip held in memory, and reads such a zip back into named files
 * that can be installed or unpacked for a run. Packing goes through collect_track_files,
 * package_bytes, then an AtomicFile; reading goes through load_track_package, read_track_package,
 * then unpack_track_files into a directory made by mkdtemp. A vector of PackageFile carries the
 * contents between the steps, so a whole track is in memory at once, bounded by the same size
 * limits both ways. The track's text decides which picture names belong. Without
 * HOVERPAD_PACKAGES, reading and packing fail with a message.
 */
#include "platform/host/files/track_package.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

#include "platform/host/files/atomic_file.h"
#include "platform/host/files/printable.h"

#if HOVERPAD_PACKAGES
#include <zip.h>
#endif

namespace fs = std::filesystem;

namespace {

bool is_separator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A name a package may hold: no path, no control byte, not empty, not "." or "..".
bool plain_name(const std::string& name) {
    if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
    // Unsigned, so that bytes from 0x80 up (UTF-8 letters) are not negative and taken for control
    // bytes.
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    return true;
}

// Reads at most limit + 1 bytes of the regular file at path.
bool read_bounded(const std::string& path, std::size_t limit, std::string& bytes, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    bytes.clear();
    char buffer[65536];
    // The loop ends with the first chunk that takes bytes past limit. An oversized file still
    // returns true: the caller has to compare bytes.size() with limit itself.
    for (std::size_t n; bytes.size() <= limit && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        bytes.append(buffer, n);
    bool failed = std::ferror(f);
    std::fclose(f);
    if (failed) {
        error = path + ": cannot be read";
        return false;
    }
    return true;
}

bool is_file(const std::string& path) {
    struct stat st;
    // stat follows links, so a link to a regular file counts as a file.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Swaps two directories in one step (RENAME_EXCHANGE), where the C library has it.
int exchange_dirs(const std::string& a, const std::string& b) {
#if HOVERPAD_PACKAGES
    return renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
#else
    (void)a, (void)b;
    // The caller words its message from errno, so a reason is set here as the system call would.
    errno = ENOSYS;
    return -1;
#endif
}

// The shift rounds down: 1,572,864 bytes are shown as "1 MiB".
std::string mib(std::size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

}   // namespace

std::vector<std::string> track_picture_names(const std::string& text) {
    // The first line holds the count and each line after it a picture, whose name is the line's
    // first word. 257 lines are the count and at most 256 pictures. "2\nA.PCX 1\nB.PCX\nC.PCX"
    // gives A.PCX and B.PCX: the count stops it before the third.
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size() && lines.size() < 257;) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    std::vector<std::string> names;
    if (lines.empty()) return names;
    // A first line without a number gives 0, so no names; a count larger than the text is bounded
    // by the lines there are.
    long count = std::strtol(lines[0].c_str(), nullptr, 10);
    for (long i = 1; i <= count && i < static_cast<long>(lines.size()); ++i) {
        const std::string& line = lines[i];
        std::size_t start = 0;
        while (start < line.size() && is_separator(line[start])) ++start;
        std::size_t end = start;
        while (end < line.size() && !is_separator(line[end])) ++end;
        std::string name = line.substr(start, end - start);
        // A picture named on several lines is listed once, so that it is packed once:
        // read_track_package refuses a name that comes twice.
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    return names;
}

bool load_track_package(const std::string& path, std::vector<PackageFile>& files, std::string& error) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = path + ": " + (stat(path.c_str(), &st) != 0 ? std::strerror(errno) : "not a file");
        return false;
    }
    // The archive's bookkeeping beside the files: a generous megabyte.
    constexpr std::size_t limit = package_max_total + (1u << 20);
    std::string bytes;
    if (!read_bounded(path, limit, bytes, error)) return false;
    if (bytes.size() > limit) {
        error = path + ": over " + mib(limit) + ", too big for a track package";
        return false;
    }
    return read_track_package(bytes, path, files, error);
}

#if HOVERPAD_PACKAGES

namespace {

constexpr const char* remake = "make it again with hoverpad --pack";

// The names a package may hold for this track text.
std::set<std::string> expected_names(const std::string& track_text) {
    std::set<std::string> names{"track", "description", "hoverpad.pcx", "best.ghost"};
    // A picture name that is not plain is left out; it could match no entry anyway, as each
    // entry's name has passed plain_name by then.
    for (const std::string& p : track_picture_names(track_text))
        if (plain_name(p)) names.insert(p);
    return names;
}

}   // namespace

bool track_packages_built() { return true; }

bool read_track_package(const std::string& bytes, const std::string& shown, std::vector<PackageFile>& files,
                        std::string& error) {
    files.clear();
    zip_error_t ze;
    zip_error_init(&ze);
    // The 0 leaves the memory with the caller: libzip reads straight from bytes, which must stay
    // unchanged until the archive is discarded.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &ze);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &ze) : nullptr;
    if (!archive) {
        error = shown + ": not a track package (" + zip_error_strerror(&ze) + "); " + remake;
        zip_error_fini(&ze);
        // An archive that opened owns its source; one that did not leaves it to be freed here.
        if (source) zip_source_free(source);
        return false;
    }
    zip_error_fini(&ze);
    // Ends the reading at any point while the archive is open, and empties files so that the
    // caller never sees part of a package. The checks after zip_discard below must not use it,
    // since the archive is gone by then.
    auto refuse = [&](const std::string& why) {
        error = shown + ": " + why;
        zip_discard(archive);   // frees the source too
        files.clear();
        return false;
    };
    zip_int64_t entries = zip_get_num_entries(archive, 0);
    if (entries < 0 || static_cast<std::uint64_t>(entries) > package_max_entries)
        return refuse("holds " + std::to_string(entries) + " files, more than a track package may (" +
                      std::to_string(package_max_entries) + "); " + remake);
    std::size_t total = 0;
    std::set<std::string> seen;
    for (zip_int64_t i = 0; i < entries; ++i) {
        // The name's bytes as they are stored, without a conversion of their encoding. A null
        // becomes an empty name, which plain_name refuses.
        const char* raw = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        std::string name = raw ? raw : "";
        std::string shown_name = "'" + printable(name) + "'";
        if (!plain_name(name))
            return refuse(shown_name + " is not a plain file name (a package holds files without paths); " + remake);
        if (!seen.insert(name).second) return refuse(shown_name + " is in it twice; " + remake);
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (!file) return refuse(shown_name + " cannot be unpacked (" + zip_strerror(archive) + "); " + remake);
        // The archive's word on a size is not taken: at most the limit is read.
        std::string content;
        char buffer[65536];
        zip_int64_t n = 0;
        while (content.size() <= package_max_file && (n = zip_fread(file, buffer, sizeof buffer)) > 0)
            content.append(buffer, static_cast<std::size_t>(n));
        // The reason is copied before zip_fclose, which frees the file that holds its text.
        std::string why = n < 0 ? zip_file_strerror(file) : "";
        zip_fclose(file);
        if (n < 0) return refuse(shown_name + " cannot be unpacked (" + why + "); " + remake);
        if (content.size() > package_max_file)
            return refuse(shown_name + " is over " + mib(package_max_file) + ", more than a track's file may be");
        // Checked after each file rather than at the end, so unpacking stops at the first file
        // that goes over, and memory holds at most one file beyond the total.
        total += content.size();
        if (total > package_max_total)
            return refuse("its files are over " + mib(package_max_total) + " in all, more than a track's may be");
        files.push_back({name, std::move(content)});
    }
    zip_discard(archive);
    auto track = std::find_if(files.begin(), files.end(), [](const PackageFile& f) { return f.name == "track"; });
    if (track == files.end()) {
        files.clear();
        error = shown + ": holds no 'track' file, so no track; " + remake;
        return false;
    }
    // The names can be judged only now: the track's text says which pictures belong, and its entry
    // may stand anywhere in the archive.
    std::set<std::string> expected = expected_names(track->bytes);
    for (const PackageFile& f : files) {
        if (expected.count(f.name)) continue;
        error = shown + ": '" + printable(f.name) +
                "' is not a file of its track (a package holds track, description, hoverpad.pcx, "
                "best.ghost and "
                "the pictures the track names); " +
                remake;
        files.clear();
        return false;
    }
    return true;
}

bool package_bytes(const std::vector<PackageFile>& files, std::string& zip, std::string& error) {
    zip_error_t ze;
    zip_error_init(&ze);
    // No memory to start from: the source is an empty buffer that libzip fills when the archive is
    // closed.
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &ze);
    zip_t* archive = target ? zip_open_from_source(target, ZIP_TRUNCATE, &ze) : nullptr;
    if (!archive) {
        error = std::string("cannot make the package: ") + zip_error_strerror(&ze);
        zip_error_fini(&ze);
        if (target) zip_source_free(target);
        return false;
    }
    zip_error_fini(&ze);
    // This takes a second reference, as zip_close and zip_discard each give up the archive's own.
    // Every way out below therefore ends with one zip_source_free(target).
    zip_source_keep(target);   // the bytes are read from it once the archive is closed
    // The same files give the same bytes: one date for all (1980-01-01, the
    // first a zip can hold), in the order given.
    constexpr time_t date = 315532800;
    for (const PackageFile& f : files) {
        // The bytes are not copied, and they are read only when zip_close compresses them, so
        // files must stay as it is until then.
        zip_source_t* s = zip_source_buffer(archive, f.bytes.data(), f.bytes.size(), 0);
        zip_int64_t index = s ? zip_file_add(archive, f.name.c_str(), s, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // zip_file_add takes over the source only when it succeeds.
            if (s) zip_source_free(s);
            error = "cannot make the package: " + std::string(zip_strerror(archive));
            zip_discard(archive);
            zip_source_free(target);
            return false;
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9);
        zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), date, 0);
    }
    if (zip_close(archive) != 0) {
        error = "cannot make the package: " + std::string(zip_strerror(archive));
        // A zip_close that fails leaves the archive open, so it still has to be discarded.
        zip_discard(archive);
        zip_source_free(target);
        return false;
    }
    zip_stat_t st;
    zip.clear();
    bool read = zip_source_stat(target, &st) == 0 && zip_source_open(target) == 0;
    if (read) {
        zip.resize(static_cast<std::size_t>(st.size));
        // A short read counts as a failure: the package is whole or the function returns false.
        read = zip_source_read(target, zip.data(), st.size) == static_cast<zip_int64_t>(st.size);
        zip_source_close(target);
    }
    zip_source_free(target);
    if (!read) error = "cannot make the package: its bytes cannot be read back";
    return read;
}

#else

namespace {
const char* const not_built = "this hoverpad was built without track packages (libzip)";
}

bool track_packages_built() { return false; }

bool read_track_package(const std::string&, const std::string& shown, std::vector<PackageFile>& files,
                        std::string& error) {
    files.clear();
    error = shown + ": " + not_built;
    return false;
}

bool package_bytes(const std::vector<PackageFile>&, std::string&, std::string& error) {
    error = not_built;
    return false;
}

#endif

bool collect_track_files(const std::string& dir, const std::string& best_ghost, std::vector<PackageFile>& files,
                         std::string& error) {
    files.clear();
    std::size_t total = 0;
    // Adds one file under its name in the package. When it is not needed and no regular file is at
    // path, it is left out and the answer is still true; a file that is there but cannot be read
    // or is too big is an error either way.
    auto add = [&](const std::string& name, const std::string& path, bool needed) {
        if (!is_file(path)) {
            if (!needed) return true;
            error = path + ": " + (access(path.c_str(), F_OK) == 0 ? "not a file" : std::strerror(errno));
            return false;
        }
        PackageFile f{name, ""};
        if (!read_bounded(path, package_max_file, f.bytes, error)) return false;
        if (f.bytes.size() > package_max_file) {
            error = path + ": over " + mib(package_max_file) + ", more than a package may hold of one file";
            return false;
        }
        total += f.bytes.size();
        if (total > package_max_total) {
            error = dir + ": its files are over " + mib(package_max_total) + " in all, more than a package may hold";
            return false;
        }
        files.push_back(std::move(f));
        return true;
    };
    // The track has to be added first: the loop below reads its text from files[0]. The names it
    // returns are copies, so files may grow while they are gone through.
    if (!add("track", dir + "/track", true)) return false;
    for (const std::string& name : track_picture_names(files[0].bytes)) {
        if (!plain_name(name)) {
            error = dir + "/track names the picture '" + printable(name) +
                    "', not a file beside the track: a package holds only those; copy it beside "
                    "the track and "
                    "name it without a path";
            return false;
        }
        if (name == "hoverpad.pcx") continue;   // added below, once
        if (!add(name, dir + "/" + name, true)) {
            error += "; the track names it (hoverpad --check says what the game would make of it)";
            return false;
        }
    }
    if (!add("description", dir + "/description", false) || !add("hoverpad.pcx", dir + "/hoverpad.pcx", false))
        return false;
    // A ghost the caller named must exist; the one in the track's folder is packed only if it is
    // there.
    return best_ghost.empty() ? add("best.ghost", dir + "/best.ghost", false) : add("best.ghost", best_ghost, true);
}

bool write_track_package(const std::string& dir, const std::string& best_ghost, const std::string& out,
                         std::string& error) {
    std::vector<PackageFile> files;
    std::string zip;
    // Everything is collected and compressed in memory before out is opened, so a track that
    // cannot be packed leaves an earlier package there untouched.
    if (!collect_track_files(dir, best_ghost, files, error)) return false;
    if (!package_bytes(files, zip, error)) {
        error = out + ": " + error;
        return false;
    }
    AtomicFile file;
    if (!file.open(out, error)) return false;
    std::fwrite(zip.data(), 1, zip.size(), file.stream());
    return file.commit(error);
}

bool unpack_track_files(const std::vector<PackageFile>& files, const std::string& dir, std::string& error) {
    // Names are joined to dir unchecked, so they must be plain ones, as read_track_package
    // ensures. After a failure the files already written stay; both callers here remove the whole
    // directory.
    for (const PackageFile& f : files) {
        AtomicFile file;
        if (!file.open(dir + "/" + f.name, error)) return false;
        std::fwrite(f.bytes.data(), 1, f.bytes.size(), file.stream());
        if (!file.commit(error)) return false;
    }
    return true;
}

std::string package_track_name(const std::string& path, std::string& error) {
    std::string name = fs::path(path).filename().string();
    constexpr std::size_t suffix = 9;   // ".hoverpad"
    // "/home/Loop_2.hoverpad" gives "Loop_2". A file called just ".hoverpad" is not longer than
    // the suffix, keeps its name, and is refused for its leading dot.
    if (name.size() > suffix && name.compare(name.size() - suffix, suffix, ".hoverpad") == 0)
        name.resize(name.size() - suffix);
    // Refusing a leading dot keeps out "." and "..", and keeps tracks apart from the dotted
    // temporary directories install_track makes beside them.
    bool fits = !name.empty() && name.size() <= 64 && name[0] != '.' && name != "default" &&
                name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-") ==
                    std::string::npos;
    if (fits) return name;
    error = path + ": '" + printable(name) + "' cannot be a track's name" +
            (name == "default" ? " (the default track has it)" : "") +
            "; name the file NAME.hoverpad, NAME of letters, digits, '.', '_' and '-', up to 64";
    return "";
}

bool install_track(const std::string& name, const std::vector<PackageFile>& files, const std::string& tracks_dir,
                   bool replace, std::string& installed, std::string& error) {
    if (tracks_dir.empty()) {
        error = "cannot install " + name + ": neither XDG_DATA_HOME nor HOME says where your tracks are";
        return false;
    }
    installed = tracks_dir + "/" + name;
    struct stat st;
    // lstat looks at the entry itself: a link, even a dangling one, exists and is not a directory,
    // so it is refused below instead of being replaced.
    bool exists = lstat(installed.c_str(), &st) == 0;
    if (exists && !replace) {
        error =
            "you have a track '" + name + "' already (" + installed + "); --install-replace puts this one in its place";
        return false;
    }
    if (exists && !S_ISDIR(st.st_mode)) {
        error = installed + ": is not a directory; move it away to install " + name;
        return false;
    }
    std::error_code ec;
    fs::create_directories(tracks_dir, ec);
    if (ec) {
        error = tracks_dir + ": " + ec.message();
        return false;
    }
    // Unpacked beside its place, then renamed into it whole.
    std::string beside = tracks_dir + "/." + name + ".tmp-XXXXXX";
    // mkdtemp writes the name it chose over the X's, so it needs a writable buffer ending in a
    // NUL. The directory is made in tracks_dir because a rename works only within one file system.
    std::vector<char> buffer(beside.begin(), beside.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) {
        error = tracks_dir + ": " + std::strerror(errno);
        return false;
    }
    beside = buffer.data();
    // The mask can be read only by setting it, so it is put back at once. With a mask of 022 the
    // directory gets 0755.
    mode_t mask = umask(0);   // mkdtemp makes 0700; a track is as readable as any directory made
    umask(mask);
    chmod(beside.c_str(), 0777 & ~mask);
    // Returns false so that a failure can end with it. It comes after error is worded, because
    // removing files may change errno.
    auto undo = [&] {
        fs::remove_all(beside, ec);
        return false;
    };
    if (!unpack_track_files(files, beside, error)) return undo();
    // One step puts the new track in and the old one out: RENAME_EXCHANGE.
    if (exists ? exchange_dirs(beside, installed) != 0 : rename(beside.c_str(), installed.c_str()) != 0) {
        error = installed + ": " + std::strerror(errno);
        return undo();
    }
    // A failure here is not reported: the new track is already in its place.
    if (exists) fs::remove_all(beside, ec);   // the old track, now under the temporary name
    return true;
}

UnpackedTrack::~UnpackedTrack() {
    // Empty when no directory was made, and then there is nothing to remove.
    if (dir_.empty()) return;
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

bool UnpackedTrack::unpack(const std::string& path, std::string& error) {
    std::vector<PackageFile> files;
    if (!load_track_package(path, files, error)) return false;
    std::error_code ec;
    fs::path temporary = fs::temp_directory_path(ec);
    // The system's temporary directory, or /tmp when that cannot be told; the error code keeps the
    // lookup from throwing.
    std::string dir = ((ec ? fs::path("/tmp") : temporary) / "hoverpad-track-XXXXXX").string();
    std::vector<char> buffer(dir.begin(), dir.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) {   // 0700: the run's own
        error = "cannot unpack " + path + ": " + dir + ": " + std::strerror(errno);
        return false;
    }
    // Set before the files are written, so that the destructor also removes a directory only
    // partly filled.
    dir_ = buffer.data();
    if (!unpack_track_files(files, dir_, error)) {
        error = "cannot unpack " + path + ": " + error;
        return false;
    }
    return true;
}
