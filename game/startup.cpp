// The start-up loading: the colour cube into the palette, a clear frame, the
// track, and the five hoverpad frames cut from the sprite sheet. Shut-down
// gives every pixel block back.

#include "assets/far_heap.h"
#include "assets/pcx.h"
#include "assets/track.h"
#include "display/palette.h"
#include "display/video.h"
#include "game/game.h"
#include "game/view.h"
#include "platform/pc/pc.h"

namespace {

// n * 12.6 cut toward zero in extended precision: the top level is 62.
constexpr std::uint8_t cube_level[6] = {0, 12, 25, 37, 50, 62};

constexpr std::int16_t frame_width = 45, frame_height = 65;

void release_blocks(Game* game) {
    free_level(&game->textures, &game->walls);
    for (Texture& frame : game->sprite_frames) {
        farfree(frame.pixels);
        frame.pixels = nullptr;
    }
}

}   // namespace

void write_colour_cube() {
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) {
                Colour c{cube_level[r], cube_level[g], cube_level[b]};
                Set_Palette_Register(static_cast<std::int16_t>(31 + 36 * r + 6 * g + b), &c);
            }
}

std::int16_t start_up_loading(Game* game) {
    write_colour_cube();
    Fill_Screen(0);

    // Every block pointer starts null, so whatever a failure leaves can be freed.
    for (Texture& f : game->sprite_frames) f.pixels = nullptr;

    if (!load_level(&game->textures, &game->walls, "track")) {
        release_blocks(game);
        return 0;
    }

    PCX_LoadandShow("hoverpad.pcx", 2);

    for (int k = 0; k < hoverpad_frames; ++k) {
        Texture& frame = game->sprite_frames[k];
        frame.width = frame_width;
        frame.height = frame_height;
        frame.pixels = static_cast<std::uint8_t*>(farmalloc(frame_width * frame_height));
        if (!frame.pixels) {
            // The game cannot draw the hoverpad without it: do not start.
            pc_printf("Out of memory! Only %lu bytes left\n", farcoreleft());
            release_blocks(game);
            return 0;
        }
        for (int row = 0; row < frame_height; ++row)
            for (int col = 0; col < frame_width; ++col)
                frame.pixels[row * frame_width + col] = double_buffer[row * screen_width + frame_width * k + col];
    }
    index_game_walls(game);   // the fast search's layout of the walls, once
    return 1;
}

void release_loaded_blocks(Game* game) { release_blocks(game); }
