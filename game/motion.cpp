/*
 * Advances the hoverpad by one frame, working in place on the player held in the game. Friction
 * comes first, then the held keys, then wall probes that may shorten the step, and last the move
 * and the turn. The arithmetic is written once, as a template over the wall search, so the plain
 * and the indexed search run identical steps around it.
 */
#include <cmath>

#include "assets/track.h"
#include "game/game.h"
#include "game/view.h"
#include "input/keyboard.h"
#include "maths/trig.h"
#include "render/ray_search.h"
#include "render/wall_by_wall.h"


namespace {

// The step for one way of finding the nearest wall a probe meets: probe
// (x, y, dx, dy, nearest) gives the new nearest squared distance.
template <class Probe>
void motion_with(Game* game, Probe probe) {
    Player* p = &game->player;

    // Friction precedes the keys, so holding up gains a net 0.05 a frame: 0.08, then 0.13. Within
    // 0.03 of zero the speed snaps to rest instead of oscillating.
    if (p->speed > 0.03) p->speed -= 0.03;
    else if (p->speed < -0.03) p->speed += 0.03;
    else p->speed = 0.0;

    if (p->turn_rate > 0.5) p->turn_rate -= 0.5;
    else if (p->turn_rate < -0.5) p->turn_rate += 0.5;
    else p->turn_rate = 0.0;

    if (key_table[key_esc] == 1) game->quit = 1;
    if (key_table[key_up] == 1) p->speed += 0.08;
    if (key_table[key_down] == 1) p->speed -= 0.08;
    if (key_table[key_left] == 1) p->turn_rate -= 0.9;
    if (key_table[key_right] == 1) p->turn_rate += 0.9;

    if (p->speed > 1.0) p->speed = 1.0;
    else if (p->speed < -1.0) p->speed = -1.0;

    double h = p->heading * 0.017453;
    if (p->speed != 0.0) {
        // Three rays along the direction of travel, from the centre and 0.8
        // to either side; the step is cut to keep 1.6 clear of the nearest.
        double dx = cr_sin(h) * p->speed;
        double dy = cr_cos(h) * p->speed;
        double nearest = 100000.0;
        double r = (p->heading + 90.0) * 0.017453;
        double l = (p->heading + 270.0) * 0.017453;
        const double origins[3][2] = {
            {p->x, p->y},
            {p->x + 0.8 * cr_sin(r), p->y + 0.8 * cr_cos(r)},
            {p->x + 0.8 * cr_sin(l), p->y + 0.8 * cr_cos(l)},
        };
        // Each probe starts from the last one's result, leaving the smallest squared distance of
        // the three.
        for (const auto& o : origins) nearest = probe(o[0], o[1], dx, dy, nearest);
        double free_distance = std::sqrt(nearest);
        // At speed 1.0 with a wall 2.1 away, 2.6 exceeds 2.1, so the speed drops to 0.5.
        if (std::fabs(p->speed) + 1.6 > free_distance) {
            if (free_distance < 1.6) p->speed = 0.0;
            else if (p->speed < 0) p->speed = -(free_distance - 1.6);
            else p->speed = free_distance - 1.6;
        }
    }

    p->x += cr_sin(h) * p->speed;
    p->y += cr_cos(h) * p->speed;

    if (p->turn_rate > 6.0) p->turn_rate = 6.0;
    else if (p->turn_rate < -6.0) p->turn_rate = -6.0;

    // In reverse the turn is mirrored.
    if (p->speed < 0) p->heading -= p->turn_rate;
    else p->heading += p->turn_rate;

    // One correction is enough, the turn being at most 6 degrees: 358 + 6 gives 4.
    if (p->heading < 0) p->heading += 360.0;
    else if (p->heading >= 360.0) p->heading -= 360.0;
}

}   // namespace

void motion_step_reference(Game* game) {
    motion_with(game, [game](double x, double y, double dx, double dy, double nearest) {
        return nearest_wall_by_wall(game->walls, num_walls, x, y, dx, dy, -1.0, nearest).nearest;
    });
}

void motion_step(Game* game) {
    // The limit of -1.0 passes over no hit, however close, as squared distances are never
    // negative.
    motion_with(game, [game](double x, double y, double dx, double dy, double nearest) {
        return nearest_wall_searched(game, x, y, dx, dy, -1.0, nearest).nearest;
    });
}
