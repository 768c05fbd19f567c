// Opening a file as the loaders do. A directory opens on Linux but holds
// nothing to read, so it counts as a file that cannot be opened; the
// loader then prints its "Couldn't open %s".
#pragma once
#include <sys/stat.h>

#include <cstdio>

// The open stream and its status, or null (nothing left open).
std::FILE* open_for_reading(const char* filename, const char* mode, struct stat* st);
