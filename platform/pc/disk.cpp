// The PC's disk: the current directory, as DOS and the C library gave it to
// the game, and the files the host supplies where a name is missing.
#include <cerrno>

#include "platform/pc/machine.h"

std::FILE* pc_open_file(const char* name, const char* mode) {
    std::FILE* fp = std::fopen(name, mode);
    if (fp || errno != ENOENT) return fp;
    auto supplied = machine().supplied_files.find(name);
    if (supplied == machine().supplied_files.end()) return nullptr;
    fp = std::fopen(supplied->second.c_str(), mode);
    if (!fp) errno = ENOENT;   // as the name itself: it is not there
    return fp;
}

void machine_supply_file(const std::string& name, const std::string& path) {
    if (path.empty()) machine().supplied_files.erase(name);
    else machine().supplied_files[name] = path;
}

std::string machine_supplied_file(const std::string& name) {
    auto supplied = machine().supplied_files.find(name);
    return supplied == machine().supplied_files.end() ? "" : supplied->second;
}
