#include "extras/wide_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "assets/track.h"
#include "extras/column_major.h"
#include "game/camera.h"
#include "game/view.h"
#include "maths/trig.h"
#include "render/intersect.h"
#include "render/ray_search.h"
#include "render/sprite.h"
#include "render/to_int16.h"
#include "render/wall_batch.h"
#include "render/wall_strip.h"

bool wide_sprite_place(const SpriteTarget& view, const Texture* sprite, const Camera* camera, double x, double y,
                       double drop, double scale, SpritePlace* place) {
    const int n = view.detail;
    const SpriteSight sight = sprite_sight(camera, x, y);
    const double d = sight.d, c = sight.c, s = sight.s;
    if (c < 0.1) return false;
    if (d < 0.5) return false;

    int w = to_int16(sprite->width * scale / d);
    int hh = to_int16(sprite->height * scale / d);
    int o = to_int16(cr_acos(c) / 0.558505 * (160.0 * n));
    if (s < 0) o = -o;
    int x0 = o + (160 * n + view.side) - w / 2;
    if (x0 > view.width - 1 || x0 + w - 1 < 0) return false;
    int y0 = to_int16(drop / d + static_cast<double>(100 * n) - hh / 2);
    *place = SpritePlace{x0, y0, w, hh, c * d};
    return true;
}

bool draw_wide_sprite(const SpriteTarget& view, const Texture* sprite, const Camera* camera, double x, double y,
                      double drop, double scale, SpritePlace* drawn) {
    SpritePlace place;
    if (!wide_sprite_place(view, sprite, camera, x, y, drop, scale, &place)) return false;
    draw_sprite_at(SpritePicture{view.pixels, view.width, view.height, view.depth_row, view.every_other}, sprite,
                   place);
    if (drawn) *drawn = place;
    return true;
}

namespace {

// Column c's offset from the view's axis, in rays.
int column_offset(const WideView* view, int c) { return c - view->side - 160 * view->detail; }

// The ray angle of offset i from the axis, in degrees: the game's, divided by the detail.
double offset_angle(const WideView* view, int i) { return ray_offset_angle(i, view->detail); }

}   // namespace

void size_wide_view(WideView* view, int detail, int side) {
    if (view->detail == detail && view->side == side) return;
    view->detail = detail;
    view->side = side;
    view->width = 320 * detail + 2 * side;
    view->height = 200 * detail;
    view->pixels.assign(static_cast<std::size_t>(view->width) * view->height, 0);
    view->depth_row.assign(view->width, 0.0);
    // A strip's spill past the band's last column lands in the spare bytes.
    view->columns.assign(static_cast<std::size_t>(wide_band) * view->height + column_strip_spill, 0);
    const std::size_t bands = static_cast<std::size_t>((view->width + wide_band - 1) / wide_band);
    view->sky_rows.assign(bands, 0);   // nothing drawn yet
    view->ground_from.assign(bands, view->height);
    view->rays_made = false;
    view->ray_dx.resize(view->width);
    view->ray_dy.resize(view->width);
    view->column_cosine.resize(view->width);
    for (int c = 0; c < view->width; ++c)
        view->column_cosine[c] = ray_cosine(offset_angle(view, column_offset(view, c)));
}

void draw_wide_view(WideView* view, const Game* game, const Player& player) {
    const int n = view->detail, horizon = view->height / 2;
    const Camera camera = camera_behind(player);

    // The rays' directions stay while the heading does (-0 and +0 give the same).
    if (!view->rays_made || view->rays_heading != camera.heading) {
        for (int c = 0; c < view->width; ++c)   // sin and cos, each correctly rounded: the game's bits
            ray_direction_at(offset_angle(view, column_offset(view, c)), camera.heading, &view->ray_dx[c],
                             &view->ray_dy[c]);
        view->rays_heading = camera.heading;
        view->rays_made = true;
    }

    // Every ray starts at the camera: where the game searches by the batch
    // (the track's estimated cost chose it), its walls split by side once
    // (for the many rays of a sharp view the quickest); else the game's own
    // search, the grid. Both give the wall-by-wall loop's result.
    const bool by_side = !game_search_through_grid();
    if (by_side) {
        if (!view->sides) view->sides = std::make_shared<WallSides>();
        split_wall_batch(game_wall_batch(game), camera.x, view->sides.get());
    }
    // A band of columns at a time, each drawn whole, top to bottom, into the
    // column-major block (the strips, then sky and ground round them), then
    // the band turned into rows while it is in the cache. Rows that are sky
    // (or ground) in every column of the band are written so straight away;
    // only the rows between go through the block. A strip's spill lands in
    // the next column's rows, which that column writes afterwards or which
    // are not turned, or in its own ground, filled after.
    for (int c0 = 0; c0 < view->width; c0 += wide_band) {
        const int band = std::min(wide_band, view->width - c0);
        int drawn[wide_band];   // rows of each strip above the horizon, and as many below
        int most = 0;   // the tallest strip's
        for (int j = 0; j < band; ++j) {
            const int c = c0 + j;
            const double dx = view->ray_dx[c], dy = view->ray_dy[c];
            RayHit ray = by_side
                             ? nearest_hit_by_side(view->sides.get(), camera.y, dx, dy, nearest_above, nearest_start)
                             : nearest_wall_searched(game, camera.x, camera.y, dx, dy, nearest_above, nearest_start);
            double D = std::sqrt(ray.nearest) * view->column_cosine[c];
            view->depth_row[c] = D;
            drawn[j] = 0;
            if (ray.wall >= 0 && D < 1000.0 && D > 1.0) {
                int half_height = to_int16(strip_scale * n / D);
                const Wall* wall = &game->walls[ray.wall];
                double s = distance(wall->x1, wall->y1, ray.hit.x, ray.hit.y);
                drawn[j] = texture_strip_column(view->columns.data() + static_cast<long>(j) * view->height, horizon,
                                                half_height, wall->tex, texture_column(wall->tex->width, s));
            }
            most = std::max(most, drawn[j]);
        }
        // Rows [0, top) are sky in every column of the band, [bottom, height) ground.
        const int top = (horizon - most) / 16 * 16, bottom = std::min(view->height, (horizon + most + 15) / 16 * 16);
        for (int j = 0; j < band; ++j) {
            std::uint8_t* column = view->columns.data() + static_cast<long>(j) * view->height;
            std::memset(column + top, sky_colour, static_cast<std::size_t>(horizon - drawn[j] - top));
            std::memset(column + horizon + drawn[j], ground_colour,
                        static_cast<std::size_t>(bottom - horizon - drawn[j]));
        }
        // The rows the last picture left sky (or ground) in this band are
        // so still: only the others are written.
        std::uint8_t* rows = view->pixels.data() + c0;
        int& sky = view->sky_rows[static_cast<std::size_t>(c0 / wide_band)];
        int& ground = view->ground_from[static_cast<std::size_t>(c0 / wide_band)];
        if (top > sky) fill_rows(rows, band, view->width, sky, top, sky_colour);
        transpose_columns(view->columns.data(), band, view->height, rows, view->width, top, bottom);
        if (bottom < ground) fill_rows(rows, band, view->width, bottom, ground, ground_colour);
        sky = top;
        ground = bottom;
    }

    std::int16_t k = hoverpad_frame(player.turn_rate);
    SpriteTarget target{view->pixels.data(), view->width, view->height, n, view->side, view->depth_row.data(), false};
    SpritePlace place;
    if (!draw_wide_sprite(target, &game->sprite_frames[k], &camera, player.x, player.y, hoverpad_drop * n,
                          hoverpad_scale * n, &place))
        return;
    // Where it may have drawn is sky or ground no longer.
    const int x0 = std::max(0, place.x0), x1 = std::min(view->width, place.x0 + place.w);
    const int y0 = std::clamp(place.y0, 0, view->height), y1 = std::clamp(place.y0 + place.hh, 0, view->height);
    if (x0 >= x1 || y0 >= y1) return;
    for (int b = x0 / wide_band; b <= (x1 - 1) / wide_band; ++b) {
        view->sky_rows[static_cast<std::size_t>(b)] = std::min(view->sky_rows[static_cast<std::size_t>(b)], y0);
        view->ground_from[static_cast<std::size_t>(b)] = std::max(view->ground_from[static_cast<std::size_t>(b)], y1);
    }
}

int side_columns(double shape, int detail) {
    double extra = shape * (200.0 * detail) - 320.0 * detail;
    if (!(extra > 0)) return 0;
    // Beyond 88 degrees a column's cosine heads for 0 and below: nothing to see.
    return std::min(static_cast<int>(extra / 2 + 0.5), 280 * detail);
}
