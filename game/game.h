// The game's state, owned by main for the whole run, and the steps of a
// frame that work on it.
#pragma once
#include <cstdint>

#include "common/records.h"
#include "platform/pc/pc.h"

struct Player {
    double x, y;   // plan position
    double speed;   // plan units a frame, -1.0 to 1.0
    double heading;   // degrees, [0, 360); 0 faces +y, 90 faces +x
    double turn_rate;   // degrees a frame, -6.0 to 6.0; positive turns right
};

constexpr int hoverpad_frames = 5;

// walls and textures are the track loader's arrays of num_walls and
// num_textures records, from the far heap (null before the load).
struct Game {
    Texture sprite_frames[hoverpad_frames];
    Wall* walls;
    Texture* textures;
    Player player;
    Camera camera;
    double depth_row[320];
    std::int16_t quit;
};

// The BIOS tick word, 0000:046C.
extern const pc_far_word_ptr clock_ptr;

// The whole run, as the program did it at the DOS prompt: mode 13h, start-up
// loading, keyboard, the frame loop until Esc, shut-down. Returns 0 when the
// track did not load, else the word of the final mode switch.
std::int16_t game_main(Game* game);

// Colour cube, clear, track, hoverpad frames; 0 when the track did not load
// (its message is on the screen).
std::int16_t start_up_loading(Game* game);
// Palette entries 31 to 246: the 6 x 6 x 6 colour cube every picture is
// remapped to (the first step of the start-up loading).
void write_colour_cube();

// Gives back every block the start-up loading took: pixels and the track's arrays.
void release_loaded_blocks(Game* game);

// Friction, keys (the quit test first), probes, move, turn.
void motion_step(Game* game);
// Camera, the 320 wall columns and depth_row, then the hoverpad.
void view_step(Game* game);
