/*
 * Opens a stream through pc_open_file and closes it again if fstat fails or finds a directory.
 */
#include "assets/open_file.h"

#include "platform/pc/pc.h"

std::FILE* open_for_reading(const char* filename, const char* mode, struct stat* st) {
    std::FILE* fp = pc_open_file(filename, mode);
    if (fp && (fstat(fileno(fp), st) != 0 || S_ISDIR(st->st_mode))) {
        std::fclose(fp);
        fp = nullptr;
    }
    return fp;
}
