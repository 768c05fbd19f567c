// The picture scaler straight into the window's own image: the picture and,
// after a resize or an expose, the bars; only the picture's rectangle is
// sent otherwise, and a frame like the one shown is not drawn again. The
// image is SDL's anew after a resize.
#include "platform/host/present/picture_scaler.h"
#include "platform/host/present/shown_picture.h"
#include "platform/host/sdl/sdl_presenter.h"

namespace {

// A window image the scaler can draw: 32 bits a pixel, a byte a component.
bool surface_packing(const SDL_Surface* surface, PixelPacking& packing) {
    const SDL_PixelFormat* f = surface->format;
    return f && f->BytesPerPixel == 4 && pixel_packing_for_masks(f->Rmask, f->Gmask, f->Bmask, packing);
}

class SurfacePath : public PicturePath {
public:
    SurfacePath(SDL_Window* window, bool square, bool integer_only, const PixelPacking& packing)
        : PicturePath(window, square, integer_only), packing_(packing) {}

    bool present(const Screen& screen, const Picture& picture) override;
    void redraw_all() override { whole_window_ = true; }

private:
    SDL_Surface* surface_ = nullptr;   // the window's image last drawn
    PixelPacking packing_;
    PictureScaler scaler_;
    ShownPicture shown_;
    bool whole_window_ = true;   // the bars too, all of it sent
};

bool SurfacePath::present(const Screen& screen, const Picture& picture) {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s || s->w < 1 || s->h < 1) return true;
    if (!surface_packing(s, packing_)) return false;
    const bool resized = layout_for(s->w, s->h, 0, picture);
    if (s != surface_ || resized) {
        surface_ = s;
        const PictureLayout& l = layout();
        scaler_.plan(l.width, l.height, l.factor_x, l.factor_y, l.sharp, picture.width, picture.height);
        whole_window_ = true;
    }
    if (!whole_window_ && shown_.same(screen, picture, s, s->w, s->h)) return true;

    const PictureLayout& l = layout();
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return true;
    const bool graphics = screen.mode == 0x13;
    if (whole_window_ || !graphics) SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    if (graphics)
        scaler_.draw(picture.pixels, screen.dac, packing_,
                     static_cast<std::uint8_t*>(s->pixels) + l.y * s->pitch + l.x * 4, s->pitch);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);

    SDL_Rect rect{l.x, l.y, l.width, l.height};
    bool all = whole_window_ || !graphics;
    if ((all ? SDL_UpdateWindowSurface(window_) : SDL_UpdateWindowSurfaceRects(window_, &rect, 1)) != 0) {
        shown_.forget();
        return true;
    }
    whole_window_ = false;
    shown_.remember(screen, picture, s, s->w, s->h);
    return true;
}

}   // namespace

std::unique_ptr<PicturePath> surface_path(SDL_Window* window, bool square, bool integer_only) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    PixelPacking packing;
    if (!surface || !surface_packing(surface, packing)) return nullptr;
    return std::make_unique<SurfacePath>(window, square, integer_only, packing);
}
