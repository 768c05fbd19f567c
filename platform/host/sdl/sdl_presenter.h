// The window and the picture in it: the screen at 4:3 (or with square
// pixels), sharp at any size, letterboxed, drawn the cheapest exact way the
// machine has (PicturePath, below); in mode 13h the picture is what the
// frame hooks make of the screen (compose_picture), for the window's shape
// and the moment between game frames the host says. The screen last shown
// is kept, so an expose or a resize draws it again. Nothing waits for the
// display's refresh: no present may hold up the tick.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/present/frame_hook.h"
#include "platform/host/present/picture.h"
#include "platform/host/present/window_layout.h"
#include "platform/host/run/options.h"
#include "platform/pc/host.h"

// The two ways the window's picture is drawn, behind one interface:
//   texture: SDL's renderer (the GPU) takes the screen as a streaming
//            texture, copies it by the whole factor into a target texture,
//            and draws that to the window in one linear pass;
//   surface: where that renderer would draw on the CPU, the picture scaler
//            draws straight into the window's own image, and only what
//            changed is sent (a frame like the last one is not drawn again).
// Each keeps its layout: where the picture lands in the drawable.
class PicturePath {
public:
    virtual ~PicturePath() = default;

    // Draws the picture (the screen's own, or the frame hooks' of it)
    // through the screen's DAC; text mode is black. False when this path
    // can draw into the window no more (its image took a format the scaler
    // does not draw): another path must take over.
    virtual bool present(const Screen& screen, const Picture& picture) = 0;
    // The next present draws all of the window, the bars too (an expose, a resize).
    virtual void redraw_all() {}
    // The renderer lost its textures (SDL_RENDER_DEVICE_RESET).
    virtual void device_reset() {}

    const PictureLayout& layout() const { return layout_; }
    int output_width() const { return output_width_; }
    int output_height() const { return output_height_; }

protected:
    PicturePath(SDL_Window* window, bool square, bool integer_only)
        : window_(window), square_(square), integer_only_(integer_only) {}
    // A new layout when the drawable or the picture is of a new size; true if it was.
    bool layout_for(int output_width, int output_height, int max_texture, const Picture& picture);
    void forget_layout() { output_width_ = output_height_ = 0; }

    SDL_Window* window_;

private:
    bool square_, integer_only_;
    PictureLayout layout_;
    int output_width_ = 0, output_height_ = 0;
    int picture_width_ = 0, picture_height_ = 0;
};

// Which renderer the texture path draws with. gpu: the one SDL_RENDER_DRIVER
// names, else an accelerated one (with target textures where it has them),
// but not an OpenGL that rasterizes on the CPU (Mesa's llvmpipe, softpipe,
// swrast, as in a virtual machine) unless it was named: that costs several
// times what the surface path does. software: SDL's own software renderer.
enum class RendererChoice { gpu, software };

// The texture path over a renderer made for the window, or null (with
// SDL's error) when there is none to be had or it has no texture for us.
std::unique_ptr<PicturePath> texture_path(SDL_Window* window, bool square, bool integer_only, RendererChoice choice);

// The surface path, or null when the window's image is not 32 bits a pixel
// with a byte a component.
std::unique_ptr<PicturePath> surface_path(SDL_Window* window, bool square, bool integer_only);

class SdlPresenter {
public:
    // The picture in mode 13h is what these hooks make of the screen (none: the screen).
    explicit SdlPresenter(const FrameHooks* hooks = nullptr) : hooks_(hooks) {}
    SdlPresenter(const SdlPresenter&) = delete;
    SdlPresenter& operator=(const SdlPresenter&) = delete;
    ~SdlPresenter();

    // Opens the window (SDL's video is up); false with a one-line reason.
    bool open(const Options& options, std::string& error);

    // Keeps a copy of the screen and shows it.
    void show(const Screen& screen);
    // The screen last shown: what the window shows.
    Screen shown() const { return Screen{pixels_, dac_, mode_}; }
    // Draws the screen last shown again.
    void present();
    // The picture present() draws for the screen last shown, the corner
    // text left out.
    Picture picture();

    // Where the display is between the last two game frames (0 to 1; 1, the
    // last game frame itself, unless the host says otherwise).
    void set_between(double between) { between_ = between; }
    // Text drawn in the top-left corner of every picture ("" for none).
    void set_corner_text(const std::string& text) { corner_text_ = text; }

    // Exposes, resizes and renderer resets; other events are left alone.
    void event(const SDL_Event& event);
    void toggle_fullscreen();
    bool fullscreen() const;
    // The window's size out of fullscreen, "WxH", when the player changed it
    // since it opened ("" while it keeps that size).
    std::string resized_to() const;
    // The display the window is on (-1 when SDL cannot say).
    int display_index() const { return SDL_GetWindowDisplayIndex(window_); }

    // The pointer at (x, y) of the window, as a mouse driver reports it in
    // mode 13h (mouse_on_picture).
    void mouse_position(int x, int y, std::uint16_t& picture_x, std::uint16_t& picture_y) const;

    SDL_Window* window() const { return window_; }

private:
    const FrameHooks* hooks_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<PicturePath> path_;
    bool square_ = false, integer_only_ = false;
    int opened_w_ = 0, opened_h_ = 0;   // the size the window opened at
    SDL_Rect windowed_{0, 0, 0, 0};   // where it was before fullscreen (w 0: never left)

    std::uint8_t pixels_[pc_screen_size] = {};
    std::uint8_t dac_[256][3] = {};
    std::uint8_t mode_ = 0x03;

    double between_ = 1.0;
    std::string corner_text_;
    std::vector<std::uint8_t> with_text_;   // the picture with the corner text on it
};
