/*
 * Opens the window, picks a way to draw into it and keeps the last screen so it can be drawn again
 * at any time. open() must succeed first; it tries the GPU renderer, then the window's own image,
 * then SDL's software renderer. show() stores a frame and calls present(), which composes the
 * picture with the hooks and gives it to path_. Window events and the fullscreen switch go through
 * the same present(), and the layout path_ keeps also serves to place the mouse.
 */
#include "platform/host/sdl/sdl_presenter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/host/present/fps_overlay.h"
#include "platform/host/present/frame_hook.h"
#include "platform/host/present/window_layout.h"
#include "platform/host/sdl/x11_window_size.h"

SdlPresenter::~SdlPresenter() {
    // The path draws through the window, so it must go before the window is destroyed.
    path_.reset();
    if (window_) SDL_DestroyWindow(window_);
}

bool SdlPresenter::open(const Options& options, std::string& error) {
    square_ = options.square_pixels;
    integer_only_ = options.integer_scale;
    // Set before any renderer is made, because SDL reads the hint at creation. Presenting then
    // does not wait for the display's refresh.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");

    int width = 0, height = 0;
    SDL_Rect desktop{0, 0, 1024, 768};
    // The usable area leaves out bars and docks. If SDL cannot tell it, the full display mode is
    // used, and failing that 1024x768.
    if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0) desktop = SDL_Rect{0, 0, mode.w, mode.h};
    }
    const int factor = window_size(options.scale, square_, desktop.w, desktop.h, width, height);
    if (factor < options.scale)
        std::fprintf(stderr, "hoverpad: --scale %d is larger than the desktop (%dx%d): the window is %d times 320x%d\n",
                     options.scale, desktop.w, desktop.h, factor, shown_height(square_));
    // The size the window was left at, when no scale is asked for, within the desktop.
    int kept_w = 0, kept_h = 0;
    if (options.scale == 0 && parse_window_size(options.window_size, kept_w, kept_h)) {
        // Each side is limited on its own: a kept 3000x900 on a 1920x1080 desktop opens as
        // 1920x900. The inner max keeps the limit from falling below the PC screen's own size.
        width = std::min(kept_w, std::max(desktop.w, pc_screen_width));
        height = std::min(kept_h, std::max(desktop.h, pc_screen_height));
    }
    // Kept so that resized_to() can tell whether the user changed the size.
    opened_w_ = width;
    opened_h_ = height;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("hoverpad", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    // The window cannot be made smaller than the picture at factor one.
    SDL_SetWindowMinimumSize(window_, pc_screen_width, shown_height(square_));
    if (options.fullscreen) SDL_ShowCursor(SDL_DISABLE);

    // SDL_RENDER_DRIVER=software means the window's own image.
    const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    // The name is compared without regard to case. A null path here is not yet an error, since the
    // fallbacks below follow.
    if (!(named && SDL_strcasecmp(named, "software") == 0))
        path_ = texture_path(window_, square_, integer_only_, RendererChoice::gpu);
    if (!path_) {
        // Straight into the window's own image, not through GL once more;
        // SDL's software renderer where that image has a format of its own.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // The hint has to be in place before this call, as SDL reads it when it creates the
        // window's framebuffer.
        path_ = surface_path(window_, square_, integer_only_);
        if (!path_) path_ = texture_path(window_, square_, integer_only_, RendererChoice::software);
    }
    // On this failure the window stays in window_, and the destructor destroys it.
    if (!path_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    // After the renderer: for OpenGL SDL makes the X window again.
    if (options.fullscreen) match_x11_window(window_);
    return true;
}

// Copies the screen, so a later expose or fullscreen switch can draw this frame again without the
// caller's screen.
void SdlPresenter::show(const Screen& screen) {
    mode_ = screen.mode;
    std::memcpy(pixels_, screen.pixels, sizeof pixels_);
    std::memcpy(dac_, screen.dac, sizeof dac_);
    present();
}

Picture SdlPresenter::picture() {
    int w = path_ ? path_->output_width() : 0, h = path_ ? path_->output_height() : 0;
    // The output size is 0 until the path has made its first layout, so the window's size stands
    // in for the shape of the display.
    if (w < 1 || h < 1) SDL_GetWindowSize(window_, &w, &h);
    return compose_picture(hooks_, shown(), between_, display_shape(w, h, square_));
}

void SdlPresenter::present() {
    if (!path_) return;
    const Screen screen = shown();
    Picture picture = this->picture();
    // The corner text goes on in mode 13h only, and after the hooks have made their picture.
    if (!corner_text_.empty() && screen.mode == 0x13) picture = with_corner_text(picture, corner_text_, with_text_);
    if (path_->present(screen, picture)) return;
    // The window's image took a format the scaler does not draw: SDL's
    // software renderer draws from now on.
    path_ = texture_path(window_, square_, integer_only_, RendererChoice::software);
    // The picture already composed is drawn by the new path, so this frame is not lost. If no path
    // could be made, later calls return at the top.
    if (path_) path_->present(screen, picture);
}

void SdlPresenter::event(const SDL_Event& event) {
    switch (event.type) {
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
            // Asked for before present(), because a path may skip a frame like the last one and
            // leave the exposed area undrawn.
            if (path_) path_->redraw_all();
            present();
            break;
        default: break;
        }
        break;
    // The target textures still exist but have lost their contents, so drawing again is enough.
    // After a device reset the textures themselves are gone, and the path must be told before it
    // draws.
    case SDL_RENDER_TARGETS_RESET: present(); break;
    case SDL_RENDER_DEVICE_RESET:
        if (!path_) break;
        path_->device_reset();
        present();
        break;
    default: break;
    }
}

void SdlPresenter::toggle_fullscreen() {
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    // Has to be read before the switch, since afterwards SDL reports the fullscreen size.
    if (!full) {   // where the window goes back to
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    }
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // The width test covers a window that was opened in fullscreen and has no saved size to go
    // back to.
    if (full && windowed_.w > 0) {
        // Without a window manager nobody gives the window its size back: SDL is told it again.
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    }
    SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
    match_x11_window(window_);
    if (path_) path_->redraw_all();
    present();
}

bool SdlPresenter::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

std::string SdlPresenter::resized_to() const {
    int w = 0, h = 0;
    // In fullscreen the answer is the size the window would go back to, not the display's.
    if (fullscreen()) w = windowed_.w, h = windowed_.h;
    else SDL_GetWindowSize(window_, &w, &h);
    // Empty means nothing to report: no known size, or the size it was opened at. A window opened
    // at 960x720 and dragged to 1280x900 gives "1280x900".
    if (w < 1 || h < 1 || (w == opened_w_ && h == opened_h_)) return "";
    return std::to_string(w) + "x" + std::to_string(h);
}

void SdlPresenter::mouse_position(int x, int y, std::uint16_t& picture_x, std::uint16_t& picture_y) const {
    int window_width = 1, window_height = 1;
    // The mouse comes in window units and the layout is in drawable pixels. On a high-DPI display
    // these differ, say 640 against 1280 across, so both sizes are passed on.
    SDL_GetWindowSize(window_, &window_width, &window_height);
    PictureLayout none;
    mouse_on_picture(x, y, window_width, window_height, path_ ? path_->output_width() : 0,
                     path_ ? path_->output_height() : 0, path_ ? path_->layout() : none, picture_x, picture_y);
}

// False means layout() still holds. A picture going from 320x200 to 640x400 in an unchanged window
// gets a new layout, because the picture's size is compared too.
bool PicturePath::layout_for(int output_width, int output_height, int max_texture, const Picture& picture) {
    if (output_width == output_width_ && output_height == output_height_ && picture.width == picture_width_ &&
        picture.height == picture_height_)
        return false;
    output_width_ = output_width;
    output_height_ = output_height;
    picture_width_ = picture.width;
    picture_height_ = picture.height;
    layout_ =
        picture_layout(output_width, output_height, square_, integer_only_, max_texture, picture.width, picture.height);
    return true;
}
