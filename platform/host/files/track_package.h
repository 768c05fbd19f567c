// A track in one file, NAME.hoverpad: a zip archive of the files beside the
// track that the game reads, and nothing else:
//   track          the track (required)
//   description    its one-line description
//   hoverpad.pcx   its sprite sheet (without it, the default one is used)
//   best.ghost     a lap to race (--pack-best), a ghost file
//   the pictures the track names, each by its name, beside the track
// A package comes from anyone: it is read as untrusted input. Every name is
// a plain file name of that list (no '/', '..', absolute path or control
// byte, none twice), there are at most package_max_entries, each file at
// most package_max_file bytes unpacked and all at most package_max_total,
// whatever the archive says of their sizes. Every refusal names the package
// and says what to do. Built without libzip (the browser), packages are
// refused with a message saying so.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

constexpr std::size_t package_max_entries = 4 + 255;   // the four names and a picture for each texture
constexpr std::size_t package_max_file = 4u << 20;   // a track of 32,767 walls is 3.3 MB
constexpr std::size_t package_max_total = 64u << 20;   // 255 pictures of the largest kind are 33 MB

struct PackageFile {
    std::string name;
    std::string bytes;
};

// True when this build reads and writes packages (libzip).
bool track_packages_built();

// The pictures the track names, in the order of its texture lines, each
// once: the first word of each of the first COUNT lines after the count.
std::vector<std::string> track_picture_names(const std::string& track_text);

// The files of the package in bytes; shown names the package in messages.
bool read_track_package(const std::string& bytes, const std::string& shown, std::vector<PackageFile>& files,
                        std::string& error);
// The same from the file at path (at most the total and the archive's own
// bookkeeping is read).
bool load_track_package(const std::string& path, std::vector<PackageFile>& files, std::string& error);

// The files of the track in dir as a package holds them; best_ghost, if not
// "", is the lap to hold as best.ghost (else dir's own best.ghost, if any).
bool collect_track_files(const std::string& dir, const std::string& best_ghost, std::vector<PackageFile>& files,
                         std::string& error);
// The zip archive of files (the same files give the same bytes).
bool package_bytes(const std::vector<PackageFile>& files, std::string& zip, std::string& error);
// Packs the track in dir into out, written whole or not at all (AtomicFile).
bool write_track_package(const std::string& dir, const std::string& best_ghost, const std::string& out,
                         std::string& error);

// Writes files into dir, which exists.
bool unpack_track_files(const std::vector<PackageFile>& files, const std::string& dir, std::string& error);

// The track name a package file gives (speedway.hoverpad: speedway), or ""
// with a message when the file's name makes none.
std::string package_track_name(const std::string& path, std::string& error);

// Installs a package's files as tracks_dir/name: unpacked beside it first
// and renamed into place, so the track is there whole or not at all; an
// existing track of that name is refused unless replace, and is then swapped
// out in one step. installed is the track's directory.
bool install_track(const std::string& name, const std::vector<PackageFile>& files, const std::string& tracks_dir,
                   bool replace, std::string& installed, std::string& error);

// A package unpacked into a private temporary directory for one run,
// removed with everything in it when the run ends.
class UnpackedTrack {
public:
    UnpackedTrack() = default;
    ~UnpackedTrack();
    UnpackedTrack(const UnpackedTrack&) = delete;
    UnpackedTrack& operator=(const UnpackedTrack&) = delete;

    bool unpack(const std::string& path, std::string& error);
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
};
