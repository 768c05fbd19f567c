// Where the game starts, where its camera stands and what the camera sees,
// in one place for the game and for everything that draws or measures its
// view again (the extras' views, the ghost, the benchmarks, the track
// tools): the start pose, the camera 3.0 behind the hoverpad, the rays 0.2
// degrees apart, the strips' and the hoverpad's sizes, and the sky and
// ground. Header only: a tool linking maths/ alone can use it. The same
// arithmetic as the game's, in the same order, so the same bits.
#pragma once
#include <cstdint>
#include <cstring>

#include "common/records.h"
#include "game/game.h"
#include "maths/trig.h"

// The hoverpad when the game starts: at (0, 1), still, facing +y.
constexpr Player start_pose{0.0, 1.0, 0.0, 0.0, 0.0};

constexpr double degree = 0.017453;   // the game's radians in a degree
constexpr double camera_distance = 3.0;   // the camera behind the hoverpad, along its heading
constexpr double ray_step = 0.2;   // degrees between neighbouring columns' rays
constexpr double strip_scale = 300.0;   // a wall at distance D is 2 * 300 / D rows high
constexpr double nearest_above = 1.1;   // hits at a squared distance up to this are passed over
constexpr double nearest_start = 1000000.0;   // the nearest squared distance before any wall
constexpr double hoverpad_drop = 130.0;   // draw_scaled_texmap's drop for the hoverpad
constexpr double hoverpad_scale = 4.0;   // and its scale
constexpr std::uint8_t sky_colour = 16, ground_colour = 2;

// The view step's first step: the camera takes the player's heading and
// stands camera_distance behind the player along it.
inline void place_camera(Camera* camera, const Player* player) {
    camera->heading = player->heading;
    double h = camera->heading * degree;
    camera->x = player->x - camera_distance * cr_sin(h);
    camera->y = player->y - camera_distance * cr_cos(h);
}

inline Camera camera_behind(const Player& player) {
    Camera camera;
    place_camera(&camera, &player);
    return camera;
}

// The angle from the view's axis, in degrees, of the ray of column offset i
// (columns left of the centre negative) when detail rays are cast for each
// of the game's: the game's own at detail 1.
inline double ray_offset_angle(int i, int detail) { return i * ray_step / detail; }

// The direction (sin a, cos a) of the ray offset_angle degrees off the axis
// of a camera facing heading.
inline void ray_direction_at(double offset_angle, double heading, double* dx, double* dy) {
    double a = offset_angle + heading;
    cr_sincos(a * degree, dx, dy);
}

// The cosine that turns a ray's distance into the distance along the axis.
inline double ray_cosine(double offset_angle) { return cr_cos(offset_angle * degree); }

// The frame cleared for a view: the upper half of its rows sky, the rest ground.
inline void fill_sky_and_ground(std::uint8_t* pixels, long width, long height) {
    const long sky = width * (height / 2);
    std::memset(pixels, sky_colour, static_cast<std::size_t>(sky));
    std::memset(pixels + sky, ground_colour, static_cast<std::size_t>(width * height - sky));
}
