// The window and the picture in it: the screen at 4:3 (or with square
// pixels), sharp at any size, letterboxed, drawn the cheapest exact way the
// machine has (sdl_picture_path.h). The screen last shown is kept, so an
// expose or a resize draws it again. Nothing waits for the display's
// refresh: no present may hold up the tick.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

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

    // Exposes, resizes and renderer resets; other events are left alone.
    void event(const SDL_Event& event);
    void toggle_fullscreen();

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
};
