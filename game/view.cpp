#include <cmath>

#include "assets/track.h"
#include "game/camera.h"
#include "game/game.h"
#include "game/view.h"
#include "render/intersect.h"
#include "render/ray_search.h"
#include "render/search_cost.h"
#include "render/sprite.h"
#include "render/to_int16.h"
#include "render/wall_by_wall.h"
#include "render/wall_grid.h"
#include "render/wall_strip.h"


RayHit nearest_wall(const Game* game, double x, double y, double dx, double dy) {
    return nearest_wall_by_wall(game->walls, num_walls, x, y, dx, dy, nearest_above, nearest_start);
}

namespace {

// What the fast steps keep from frame to frame: the game's walls laid out
// for the search (the view's and the probes'), as a grid and as a batch,
// and which walls those are; the walls split by side for the frame's camera
// (for the batch's own kernels); the column cosines, which never change;
// and the rays' directions, which stay while the heading does (in more than
// half the frames of a drive).
struct FastView {
    WallGrid grid;
    WallBatch batch;
    const Wall* walls = nullptr;
    int count = -1;
    WallSides sides;
    bool grid_cheaper = false;   // for auto: the grid's view rays estimated cheaper than the batch's
    bool cosines_made = false;
    double cosine[320];
    bool rays_made = false;
    double rays_heading;
    double dx[320], dy[320];
};
FastView fast;

// The grid searches this track's rays: when chosen, or, for auto, where
// it was estimated the cheaper when the walls were laid out.
bool through_grid() {
    RayKernel k = chosen_ray_kernel();
    return k == RayKernel::grid || (k == RayKernel::automatic && fast.grid_cheaper);
}

// Laid out again when the walls are not those indexed last.
void keep_indexed(const Game* game) {
    if (fast.walls != game->walls || fast.count != num_walls) index_game_walls(game);
}

}   // namespace

RayHit nearest_wall_fast(const WallBatch* batch, double x, double y, double dx, double dy) {
    return nearest_hit_in_batch(batch, x, y, dx, dy, nearest_above, nearest_start);
}

void index_game_walls(const Game* game) {
    fast.walls = game->walls;
    fast.count = num_walls;
    build_wall_grid(&fast.grid, game->walls, num_walls);
    refresh_wall_batch(&fast.batch, game->walls, num_walls);
    SearchCost cost = view_search_cost(&fast.grid, &fast.batch);
    fast.grid_cheaper = grid_pays(cost);
}

bool game_search_through_grid() { return through_grid(); }

const WallBatch* game_wall_batch(const Game* game) {
    keep_indexed(game);
    return &fast.batch;
}

RayHit nearest_wall_searched(const Game* game, double x, double y, double dx, double dy, double above, double start) {
    keep_indexed(game);
    if (through_grid()) {
        GridHit grid = nearest_in_grid(&fast.grid, x, y, dx, dy, above, start);
        if (grid.exact) return RayHit{grid.nearest, grid.wall, grid.hit};
    }
    return nearest_hit_in_batch(&fast.batch, x, y, dx, dy, above, start);
}

double along_wall_repeat(double s) {
    // Below 2^53 every multiple of 3.0 under s is a double, so each
    // subtraction is exact and the loop ends on the exact remainder, which is
    // what fmod gives. From 2^53 + 3 up to 2^55 the subtractions round
    // (ties to even) onto multiples of 4 until they land on 2^53 itself;
    // from there they are exact again, and 2^53 leaves 2^53 mod 3 = 2.
    // 2^53 + 2 goes straight to 2^53 - 1, which leaves 1. Beyond 2^55 a
    // subtraction of 3.0 rounds back to s and the loop would never end.
    const double two53 = 9007199254740992.0;
    if (!(s >= 3.0)) return s;
    if (s < two53) {
        // fmod(s, 3.0) without the call. The whole part of s / 3 is floor of
        // the exact quotient: below a multiple 3k, s is at least its own ulp
        // away, a third of which is still more than an ulp of k, so s / 3
        // never rounds up to k. 3q is exact, and so is s - 3q, 3q lying
        // within a factor of 2 of s.
        double q = static_cast<double>(static_cast<std::int64_t>(s / 3.0));
        return s - 3.0 * q;
    }
    if (s == two53 + 2.0) return 1.0;
    if (s <= 4.0 * two53) return 2.0;
    if (std::isinf(s)) return 0.0;
    return std::fmod(s, 3.0);
}

std::int16_t texture_column(std::int16_t width, double s) { return to_int16(width * along_wall_repeat(s) / 3.0); }

std::int16_t hoverpad_frame(double turn_rate) {
    std::int16_t k = to_int16(5.0 * turn_rate / 12.0 + 2.0);
    if (k < 0) k = 0;
    if (k > 4) k = 4;
    return k;
}

namespace {

// The step for one way of searching the rays of a frame, one way of finding
// each column's ray direction, ray(i, heading, &dx, &dy), and one of finding
// the cosine of each column's angle from the view axis. Every ray of a frame
// starts at the camera: from_camera(camera), once the camera is placed,
// gives the search of the frame's rays, (dx, dy) -> RayHit.
template <class FromCamera, class Ray, class Cosine>
void view_with(Game* game, FromCamera from_camera, Ray ray_direction, Cosine column_cosine) {
    Camera* camera = &game->camera;
    const Player* player = &game->player;
    place_camera(camera, player);
    auto nearest = from_camera(*camera);

    for (int i = -160; i <= 159; ++i) {
        int c = i + 160;
        double dx, dy;
        ray_direction(i, camera->heading, &dx, &dy);
        RayHit ray = nearest(dx, dy);
        double D = std::sqrt(ray.nearest) * column_cosine(i);
        game->depth_row[c] = D;
        if (ray.wall < 0) continue;
        if (D >= 1000.0 || D <= 1.0) continue;
        std::int16_t half_height = to_int16(strip_scale / D);
        Wall* wall = &game->walls[ray.wall];
        double s = distance(wall->x1, wall->y1, ray.hit.x, ray.hit.y);
        std::int16_t tex_column = texture_column(wall->tex->width, s);
        vertical_texture(static_cast<std::int16_t>(c), half_height, wall, tex_column);
    }

    std::int16_t k = hoverpad_frame(player->turn_rate);
    draw_scaled_texmap(&game->sprite_frames[k], camera, player->x, player->y, hoverpad_drop, hoverpad_scale,
                       game->depth_row);
}

void ray_direction(int i, double heading, double* dx, double* dy) {
    ray_direction_at(ray_offset_angle(i, 1), heading, dx, dy);
}

double column_cosine(int i) { return ray_cosine(ray_offset_angle(i, 1)); }

// The fast steps' ray directions: those of the last heading, by the same call.
void fast_ray_direction(int i, double, double* dx, double* dy) {
    *dx = fast.dx[i + 160];
    *dy = fast.dy[i + 160];
}

void keep_ray_directions(double heading) {
    if (fast.rays_made && fast.rays_heading == heading) return;   // -0 and +0 give the same rays
    for (int i = -160; i <= 159; ++i) ray_direction(i, heading, &fast.dx[i + 160], &fast.dy[i + 160]);
    fast.rays_heading = heading;
    fast.rays_made = true;
}

}   // namespace

void view_step_reference(Game* game) {
    view_with(
        game,
        [game](const Camera& camera) {
            return [game, camera](double dx, double dy) { return nearest_wall(game, camera.x, camera.y, dx, dy); };
        },
        ray_direction, column_cosine);
}

// Through the grid; for the batch's own kernels, through the walls split by
// side once a frame, for the camera's x. The column cosines worked out
// once, the rays' directions once a heading, by the same calls.
void view_step(Game* game) {
    if (!fast.cosines_made) {
        for (int i = -160; i <= 159; ++i) fast.cosine[i + 160] = column_cosine(i);
        fast.cosines_made = true;
    }
    keep_ray_directions(game->player.heading);   // the camera's heading, once placed
    const WallBatch* batch = game_wall_batch(game);
    if (through_grid()) {
        view_with(
            game,
            [game](const Camera& camera) {
                return [game, camera](double dx, double dy) {
                    return nearest_wall_searched(game, camera.x, camera.y, dx, dy, nearest_above, nearest_start);
                };
            },
            fast_ray_direction, [](int i) { return fast.cosine[i + 160]; });
        return;
    }
    view_with(
        game,
        [batch](const Camera& camera) {
            split_wall_batch(batch, camera.x, &fast.sides);
            return [camera](double dx, double dy) {
                return nearest_hit_by_side(&fast.sides, camera.y, dx, dy, nearest_above, nearest_start);
            };
        },
        fast_ray_direction, [](int i) { return fast.cosine[i + 160]; });
}
