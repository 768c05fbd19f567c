/*
 * Gives the caller no host, only null and a reason.
 */
#include "platform/host_sdl.h"

std::unique_ptr<Host> make_sdl_host(const Options&, std::vector<KeyEvent>, std::string& error) {
    error = "the window host is not built yet";
    return nullptr;
}
