/*
 * Moves, sizes and raises SDL's X11 window by calling Xlib directly. SDL gives the display and
 * window handles, the functions come from the libX11 already in the process, and the geometry is
 * sent only after the root window shows no window manager. Where SDL is built without X11 the same
 * function is empty, so callers need no test of their own.
 */
#include "platform/host/sdl/x11_window_size.h"

#include <SDL_syswm.h>

#include <cstdio>
#include <cstring>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <dlfcn.h>

namespace {

// Xlib is SDL's, loaded by it: its functions are looked up, not linked.
struct Xlib {
    Atom (*intern_atom)(Display*, const char*, Bool);
    int (*get_property)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*, unsigned long*,
                        unsigned char**);
    int (*free)(void*);
    int (*move_resize)(Display*, Window, int, int, unsigned, unsigned);
    int (*raise)(Display*, Window);
    int (*sync)(Display*, Bool);

    // True only when all six functions were found, so the pointers may be called without a check
    // after it.
    bool load() {
        void* lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (!lib) return false;
        intern_atom = reinterpret_cast<decltype(intern_atom)>(dlsym(lib, "XInternAtom"));
        get_property = reinterpret_cast<decltype(get_property)>(dlsym(lib, "XGetWindowProperty"));
        free = reinterpret_cast<decltype(free)>(dlsym(lib, "XFree"));
        move_resize = reinterpret_cast<decltype(move_resize)>(dlsym(lib, "XMoveResizeWindow"));
        raise = reinterpret_cast<decltype(raise)>(dlsym(lib, "XRaiseWindow"));
        sync = reinterpret_cast<decltype(sync)>(dlsym(lib, "XSync"));
        dlclose(lib);   // SDL still holds it
        return intern_atom && get_property && free && move_resize && raise && sync;
    }
};

// A window manager that follows the desktop's conventions names its own
// window on the root window.
bool window_manager_runs(const Xlib& x, Display* display) {
    // True asks for the atom only if it exists already; None means that no client has ever named
    // it.
    Atom check = x.intern_atom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // Success alone is not enough: a missing property, or one of another type, also returns it,
    // with no items.
    bool found = x.get_property(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                                &items, &after, &data) == Success &&
                 type == XA_WINDOW && items == 1;
    if (data) x.free(data);
    return found;
}

}   // namespace

void match_x11_window(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL checks this version before it fills the structure, so it is set first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Xlib x;
    if (!x.load() || window_manager_runs(x, info.info.x11.display)) return;
    SDL_Rect r{0, 0, 0, 0};
    // The desktop kind of fullscreen contains this bit too, so both kinds land here.
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) {
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &r) != 0) return;
    } else {
        SDL_GetWindowPosition(window, &r.x, &r.y);
        SDL_GetWindowSize(window, &r.w, &r.h);
    }
    if (r.w < 1 || r.h < 1) return;
    x.move_resize(info.info.x11.display, info.info.x11.window, r.x, r.y, static_cast<unsigned>(r.w),
                  static_cast<unsigned>(r.h));
    x.raise(info.info.x11.display, info.info.x11.window);
    // Waits until the server has handled the requests; False leaves the queued events for SDL.
    x.sync(info.info.x11.display, False);
}

#else

void match_x11_window(SDL_Window*) {}

#endif
