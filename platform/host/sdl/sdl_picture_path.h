// The two ways the window's picture is drawn, behind one interface:
//   texture: SDL's renderer (the GPU) takes the screen as a streaming
//            texture, copies it by the whole factor into a target texture,
//            and draws that to the window in one linear pass;
//   surface: where that renderer would draw on the CPU, the picture scaler
//            draws straight into the window's own image, and only what
//            changed is sent (a frame like the last one is not drawn again).
// Each keeps its layout: where the picture lands in the drawable.
#pragma once
#include <SDL.h>

#include <memory>

#include "platform/host/picture.h"
#include "platform/host/window_layout.h"
#include "platform/pc/host.h"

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
std::unique_ptr<PicturePath> texture_path(SDL_Window* window, bool square, bool integer_only,
                                          RendererChoice choice);

// The surface path, or null when the window's image is not 32 bits a pixel
// with a byte a component.
std::unique_ptr<PicturePath> surface_path(SDL_Window* window, bool square, bool integer_only);
