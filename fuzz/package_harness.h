// What the package fuzz target does with one input, shared with the test that
// replays its seeds and findings (tests/host/fuzz_inputs_test.cpp): the input
// is the bytes of a track package. Returns "" when the reader kept its
// promises, else a one-line description of the broken one: a refusal is one
// line that names the package; an accepted package holds a track, only plain
// names of its files, none twice, within the counts and sizes, and its files
// packed again read back the same.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/host/files/track_package.h"

namespace fuzz_harness {

inline std::string run_package_input(const std::uint8_t* data, std::size_t size) {
    std::vector<PackageFile> files;
    std::string error;
    if (!read_track_package(std::string(reinterpret_cast<const char*>(data), size), "fuzz.hoverpad", files, error)) {
        if (error.rfind("fuzz.hoverpad: ", 0) != 0) return "a refusal without the package's name: " + error;
        if (error.find('\n') != std::string::npos) return "a refusal of more than one line";
        if (!files.empty()) return "a refusal that leaves files";
        return "";
    }
    if (files.size() > package_max_entries) return "more files than a package may hold";
    std::set<std::string> names;
    std::size_t total = 0;
    bool track = false;
    for (const PackageFile& f : files) {
        if (!names.insert(f.name).second) return "a name twice: " + f.name;
        if (f.name.empty() || f.name.find_first_of("/\\") != std::string::npos || f.name == "." || f.name == "..")
            return "a name with a path: " + f.name;
        for (unsigned char c : f.name)
            if (c < 0x20 || c == 0x7f) return "a name with a control byte";
        if (f.bytes.size() > package_max_file) return "a file over the limit: " + f.name;
        total += f.bytes.size();
        track = track || f.name == "track";
    }
    if (total > package_max_total) return "files over the total";
    if (!track) return "accepted without a track";
    std::string again;
    std::vector<PackageFile> read_back;
    if (!package_bytes(files, again, error)) return "its files cannot be packed again: " + error;
    if (!read_track_package(again, "again.hoverpad", read_back, error)) return "packed again, refused: " + error;
    if (read_back.size() != files.size()) return "packed again, other files";
    for (std::size_t i = 0; i < files.size(); ++i)
        if (read_back[i].name != files[i].name || read_back[i].bytes != files[i].bytes)
            return "packed again, other files";
    return "";
}

}   // namespace fuzz_harness
