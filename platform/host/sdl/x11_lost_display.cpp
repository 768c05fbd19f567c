#include "platform/host/sdl/x11_lost_display.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "platform/host/run/lost_host.h"

// Xlib's own types, declared as Xlib.h declares them: the game does not link
// Xlib, SDL loads it.
struct _XDisplay;
using IOErrorHandler = int (*)(_XDisplay*);
using SetIOErrorHandler = IOErrorHandler (*)(IOErrorHandler);

namespace {

// The game cannot end its own way (every frame shown goes to the display):
// the outputs are committed as they stand, then exit, not _exit, closes the
// rest; nothing that would talk to the display is torn down on the way out.
// A second connection found dead on the way out (a library's own) ends it
// there.
int lost_connection(_XDisplay*) {
    static bool exiting = false;
    if (exiting) std::_Exit(1);
    exiting = true;
    std::fputs("hoverpad: lost the connection to the X server\n", stderr);
    host_lost();
    std::exit(1);
}

}   // namespace

void report_lost_x11_connection() {
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib) return;
    auto set = reinterpret_cast<SetIOErrorHandler>(dlsym(xlib, "XSetIOErrorHandler"));
    if (set) set(lost_connection);
    dlclose(xlib);   // SDL still holds it
}
