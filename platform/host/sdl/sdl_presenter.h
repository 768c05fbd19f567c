// The window and the picture in it: the screen at 4:3 (or with square
// pixels), sharp at any size, letterboxed, drawn the cheapest exact way the
// machine has (sdl_picture_path.h); in mode 13h the picture is what the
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

#include "platform/host/options.h"
#include "platform/host/sdl/sdl_picture_path.h"
#include "platform/pc/host.h"

class SdlPresenter {
public:
    SdlPresenter() = default;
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
    // The display the window is on (-1 when SDL cannot say).
    int display_index() const { return SDL_GetWindowDisplayIndex(window_); }

    // The pointer at (x, y) of the window, as a mouse driver reports it in
    // mode 13h (mouse_on_picture).
    void mouse_position(int x, int y, std::uint16_t& picture_x, std::uint16_t& picture_y) const;

    SDL_Window* window() const { return window_; }

private:
    SDL_Window* window_ = nullptr;
    std::unique_ptr<PicturePath> path_;
    bool square_ = false, integer_only_ = false;

    std::uint8_t pixels_[pc_screen_size] = {};
    std::uint8_t dac_[256][3] = {};
    std::uint8_t mode_ = 0x03;

    double between_ = 1.0;
    std::string corner_text_;
    std::vector<std::uint8_t> with_text_;   // the picture with the corner text on it
};
