/*
 * Works out the picture's layout again only when the drawable or picture size changes. A new
 * max_texture alone does not count, and forget_layout() forces the next call with a real output
 * size through.
 */
#include "platform/host/sdl/sdl_picture_path.h"

bool PicturePath::layout_for(int output_width, int output_height, int max_texture, const Picture& picture) {
    if (output_width == output_width_ && output_height == output_height_ && picture.width == picture_width_ &&
        picture.height == picture_height_)
        return false;
    output_width_ = output_width;
    output_height_ = output_height;
    picture_width_ = picture.width;
    picture_height_ = picture.height;
    layout_ = picture_layout(output_width, output_height, square_, integer_only_, max_texture, picture.width,
                             picture.height);
    return true;
}
