// The picture through SDL's renderer: the screen into a streaming texture
// (nearest), copied by the whole factor into a target texture, and that
// drawn to the picture's rectangle in one linear pass.
#include <algorithm>
#include <cstring>

#include "platform/host/present/dac_pixels.h"
#include "platform/host/sdl/sdl_presenter.h"

namespace {

// The GL string is asked of the current context, which the renderer just created has made its own,
// so this runs right after the renderer is made. The prefix takes in opengl, opengles and
// opengles2; a string that cannot be read counts as not on the CPU.
bool gl_on_the_cpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!get_string) return false;
    const unsigned int gl_renderer = 0x1F01;
    const char* name = reinterpret_cast<const char*>(get_string(gl_renderer));
    if (!name) return false;
    for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (std::strstr(name, cpu)) return true;
    return false;
}

// Each try is made only when the one before gave null: the named driver, an accelerated one with
// target textures, an accelerated one without. The caller owns the result and must take null as an
// answer.
SDL_Renderer* make_renderer(SDL_Window* window, RendererChoice choice) {
    if (choice == RendererChoice::software) return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool is_named = named && *named;
    SDL_Renderer* renderer = nullptr;
    if (is_named) renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    // The rejected renderer is destroyed before null goes back, since SDL allows one renderer a
    // window.
    if (renderer && !is_named && gl_on_the_cpu(renderer)) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    return renderer;
}

class TexturePath : public PicturePath {
public:
    TexturePath(SDL_Window* window, bool square, bool integer_only, SDL_Renderer* renderer)
        : PicturePath(window, square, integer_only), renderer_(renderer) {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer_, &info) == 0)
            max_texture_ = std::min(info.max_texture_width, info.max_texture_height);
        render_targets_ = SDL_RenderTargetSupported(renderer_) == SDL_TRUE;
        make_picture_texture();
    }
    // The textures belong to the renderer and go first: destroying the renderer frees those still
    // left, and their pointers would dangle.
    ~TexturePath() override {
        drop_textures();
        SDL_DestroyRenderer(renderer_);
    }

    bool has_picture() const { return picture_ != nullptr; }

    bool present(const Screen& screen, const Picture& wanted) override;
    // Forgetting the layout makes the next layout_for report a new one, and that is what gets the
    // scaled texture made again.
    void device_reset() override {
        drop_textures();
        make_picture_texture();
        forget_layout();
    }

private:
    void make_picture_texture(int width = pc_screen_width, int height = pc_screen_height);
    void make_scaled_texture();
    void drop_textures();

    SDL_Renderer* renderer_;
    int max_texture_ = 0;
    bool render_targets_ = false;
    SDL_Texture* picture_ = nullptr;   // the picture, what the DAC makes of it
    int picture_width_ = 0, picture_height_ = 0;
    SDL_Texture* scaled_ = nullptr;   // the whole-factor copy for the linear pass
    int scaled_width_ = 0, scaled_height_ = 0;
};

// SDL reads the hint when a texture is created, so it is set first. A failure leaves the sizes at
// 0, which do not match the picture, so the next present in mode 13h tries again.
void TexturePath::make_picture_texture(int width, int height) {
    if (picture_) SDL_DestroyTexture(picture_);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    picture_width_ = picture_ ? width : 0;
    picture_height_ = picture_ ? height : 0;
    if (picture_) SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
}

// A 320x200 picture with factors 4 and 5 gets a 1280x1000 texture. A resize that leaves both
// factors as they were keeps the texture. When none can be made, scaled_ is null and present draws
// the picture texture straight to the window.
void TexturePath::make_scaled_texture() {
    if (!layout().sharp || !render_targets_) return;
    int w = picture_width_ * layout().factor_x, h = picture_height_ * layout().factor_y;
    if (scaled_ && w == scaled_width_ && h == scaled_height_) return;
    if (scaled_) SDL_DestroyTexture(scaled_);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    scaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    scaled_width_ = scaled_ ? w : 0;
    scaled_height_ = scaled_ ? h : 0;
    if (scaled_) SDL_SetTextureScaleMode(scaled_, SDL_ScaleModeLinear);
}

void TexturePath::drop_textures() {
    if (scaled_) SDL_DestroyTexture(scaled_);
    if (picture_) SDL_DestroyTexture(picture_);
    scaled_ = picture_ = nullptr;
    scaled_width_ = scaled_height_ = 0;
}

bool TexturePath::present(const Screen& screen, const Picture& wanted) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return true;
    // A picture wider or taller than the renderer's textures: the screen's own.
    const bool fits = max_texture_ <= 0 || (wanted.width <= max_texture_ && wanted.height <= max_texture_);
    const Picture picture = fits ? wanted : Picture{screen.pixels, pc_screen_width, pc_screen_height};
    // This comes before the layout, because make_scaled_texture multiplies the texture's own size
    // by the factors.
    if (screen.mode == 0x13 && (picture.width != picture_width_ || picture.height != picture_height_))
        make_picture_texture(picture.width, picture.height);
    if (layout_for(w, h, max_texture_, picture)) make_scaled_texture();

    const PictureLayout& l = layout();
    bool graphics = screen.mode == 0x13 && picture_;
    SDL_Texture* source = picture_;
    if (graphics) {
        void* texels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(picture_, nullptr, &texels, &pitch) == 0) {
            picture_pixels(picture, screen.dac, PixelPacking{}, texels, pitch);   // ARGB8888
            SDL_UnlockTexture(picture_);
        }
        if (l.sharp && scaled_) {
            SDL_SetRenderTarget(renderer_, scaled_);
            SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
            // The window must be the target again before the clear below, which would otherwise
            // wipe the scaled copy.
            SDL_SetRenderTarget(renderer_, nullptr);
            source = scaled_;
        }
    }
    SDL_Rect dest{l.x, l.y, l.width, l.height};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // The back buffer's contents are undefined after a present, so the whole window is cleared
    // each time; this draws the bars, and in text mode the black picture.
    SDL_RenderClear(renderer_);
    if (graphics) SDL_RenderCopy(renderer_, source, nullptr, &dest);
    SDL_RenderPresent(renderer_);
    return true;
}

}   // namespace

std::unique_ptr<PicturePath> texture_path(SDL_Window* window, bool square, bool integer_only, RendererChoice choice) {
    SDL_Renderer* renderer = make_renderer(window, choice);
    if (!renderer) return nullptr;
    auto path = std::make_unique<TexturePath>(window, square, integer_only, renderer);
    // The path owns the renderer by now, so dropping it here destroys the renderer too and frees
    // the window for another path.
    if (!path->has_picture()) return nullptr;
    return path;
}
