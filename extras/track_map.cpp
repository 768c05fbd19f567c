/*
 * Gathers a track's walls, the colours from the game's own loader and the check's findings, and
 * turns them into one picture and messages on standard error. draw_track_map settles its arguments
 * first, then the marks and notes, and sizes the picture last, because the notes take height from
 * the plan. Line numbers in the track file join findings to walls, both for the marks and for
 * deciding which findings must be written out. A refused track is still drawn, and the refusal
 * shows in the exit status.
 */
#include "extras/track_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "assets/track.h"
#include "common/loaded_wall.h"
#include "display/video.h"
#include "extras/texture_colour.h"
#include "extras/track_check.h"
#include "extras/track_map_draw.h"
#include "extras/track_map_walls.h"
#include "game/game.h"
#include "platform/host/files/png_file.h"
#include "platform/host/files/printable.h"
#include "platform/host/present/dac_pixels.h"

namespace {

constexpr int side = 1024;   // the longer side of the picture
constexpr int margin = 24, bar_room = 40;   // around the plan; under it, for the scale bar
constexpr int note_step = 12, most_notes = 8;   // the lines under the scale bar
constexpr MapRgb background{32, 40, 32}, ink{255, 255, 255}, unknown_texture{150, 150, 150};

// The mean of the colours a texture shows, through the palette as loaded.
MapRgb mean_colour(const Texture& t) {
    TextureRgb c = mean_texture_colour(t);
    return {c.r, c.g, c.b};
}

// The game's own loading, for the textures' colours (and its verdict);
// a texture it did not get to is grey.
bool texture_colours(std::vector<MapRgb>& colours) {
    write_colour_cube();
    Texture* textures = nullptr;
    Wall* walls = nullptr;
    bool loaded = load_level(&textures, &walls, "track") != 0;
    // After a failed load the list may be short or empty, so the caller tests a wall's texture
    // number against its size. The means are taken before free_level gives the textures back.
    for (int i = 0; textures && i < num_textures; ++i)
        colours.push_back(textures[i].pixels ? mean_colour(textures[i]) : unknown_texture);
    free_level(&textures, &walls);
    return loaded;
}

// The walls as the game holds them, for the start gate.
std::vector<Wall> game_walls(const std::vector<LayoutWall>& read) {
    std::vector<Wall> walls;
    for (const LayoutWall& w : read) walls.push_back(loaded_wall(w.x1, w.y1, w.x2, w.y2));
    return walls;
}

std::string counted(std::size_t n, const char* what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); }

// "12, 40 and 3 more": the lines of walls, a few of them.
std::string some_lines(const std::vector<long>& lines, std::size_t most) {
    std::string s;
    for (std::size_t i = 0; i < lines.size() && i < most; ++i) s += (i == 0 ? "" : ", ") + std::to_string(lines[i]);
    if (lines.size() > most) s += " and " + std::to_string(lines.size() - most) + " more";
    return s;
}

std::string corner(double x, double y) {
    char text[64];
    std::snprintf(text, sizeof text, "%g,%g", x, y);
    return text;
}

}   // namespace

int draw_track_map(const MapRequest& request) {
    std::string error;
    MapArea given{};
    bool area_given = !request.area.empty() && request.area != "all";
    if (area_given && !parse_map_area(request.area, given, error)) {
        std::fprintf(stderr, "hoverpad: %s\n", error.c_str());
        return 2;
    }
    Plan plan;
    if (!request.trace.empty() && !read_trace(request.trace, plan.path, error)) {
        std::fprintf(stderr, "hoverpad: %s\n", error.c_str());
        return 1;
    }
    // For the current directory the prefix is empty and messages say track:12; for tracks/a, with
    // or without a final slash, they say tracks/a/track:12.
    std::string dir = request.shown_dir.empty() || request.shown_dir == "." ? "" : request.shown_dir;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    std::string track_name = dir + "track";

    MapWalls read = read_map_walls("track");
    std::vector<MapRgb> colours;
    bool loaded = texture_colours(colours);
    if (!read.opened) return 1;   // the loader has said it could not be opened: nothing to draw

    // The check's findings on the lines of walls are marked on them; the
    // others are listed under the plan.
    std::map<long, WallMark> marks;
    std::vector<TrackFinding> findings = track_findings();
    std::size_t errors = 0, warnings = 0;
    for (const TrackFinding& f : findings) {
        (f.error ? errors : warnings)++;
        if (f.file == "track" && f.line > 0) {
            WallMark& m = marks[f.line];
            // An error outranks a warning whichever comes first: a warning fills only a line still
            // at none, where a new entry starts, while an error overwrites.
            if (f.error || m == WallMark::none) m = f.error ? WallMark::error : WallMark::warning;
        }
    }
    for (const LayoutWall& w : read.walls) {
        // Texture numbers start at 1. Testing that first keeps a negative number from becoming a
        // huge unsigned one in the cast; numbers outside the list get the grey.
        bool textured = w.tex >= 1 && static_cast<std::size_t>(w.tex) <= colours.size();
        auto mark = marks.find(w.line);
        plan.walls.push_back(
            {w, textured ? colours[w.tex - 1] : unknown_texture, mark == marks.end() ? WallMark::none : mark->second});
    }
    std::vector<Wall> walls = game_walls(read.walls);
    plan.gate = start_gate(walls.data(), static_cast<int>(walls.size()));

    MapView view{given, {}};
    if (!area_given) {
        view = request.area == "all" ? MapView{whole_plan(read.walls, plan.path), {}}
                                     : choose_map_view(read.walls, plan.path);
    }
    const MapArea& area = view.area;
    std::vector<long> beyond;
    // left_out holds indices into read.walls, ordered by reach from the start, so the lines are
    // sorted to be named in file order.
    for (std::size_t i : view.left_out) beyond.push_back(read.walls[i].line);
    std::sort(beyond.begin(), beyond.end());

    // What is said under the scale bar.
    std::vector<std::pair<std::string, MapRgb>> notes;
    if (!findings.empty())
        notes.push_back({std::string(loaded ? "" : "the game refuses this track: ") + counted(errors, "error") +
                             " (red), " + counted(warnings, "warning") + " (amber); hoverpad --check lists them",
                         ink});
    if (!beyond.empty())
        notes.push_back({std::string("the start's area: ") +
                             (beyond.size() == 1 ? "the wall on line " : "the walls on lines ") +
                             some_lines(beyond, 6) + (beyond.size() == 1 ? " reaches" : " reach") + " far beyond it",
                         ink});
    std::map<long, bool> wall_shown;   // by line: a wall of it is in the picture
    for (const LayoutWall& w : read.walls) wall_shown[w.line] |= in_area(area, w.x1, w.y1, w.x2, w.y2);
    std::vector<const TrackFinding*> unmarked;
    for (const TrackFinding& f : findings) {
        auto shown = wall_shown.find(f.line);
        // A finding needs a note when no wall in the picture carries its mark: it concerns another
        // file, a line without a wall, or a wall outside the area. The file is tested too, as a
        // line number elsewhere may match a wall's by chance.
        if (f.file != "track" || shown == wall_shown.end() || !shown->second) unmarked.push_back(&f);
    }
    for (std::size_t i = 0; i < unmarked.size(); ++i) {
        const TrackFinding& f = *unmarked[i];
        // With two notes already and ten findings here, five are written, making seven, and the
        // eighth says "and 5 findings more". A single finding left over is written itself, since
        // it takes the same one line.
        if (notes.size() == most_notes - 1 && i + 1 < unmarked.size()) {
            notes.push_back({"and " + counted(unmarked.size() - i, "finding") + " more", ink});
            break;
        }
        std::string where = printable(f.file, f.file.size()) + (f.line > 0 ? ":" + std::to_string(f.line) : "");
        notes.push_back({where + ": " + (f.error ? "error: " : "warning: ") + printable(f.text, f.text.size()),
                         f.error ? error_colour : warning_colour});
    }

    // The picture, at most 1,024 pixels each way: the plan as large as fits
    // beside the margins, the scale bar and the notes.
    int notes_h = note_step * static_cast<int>(notes.size());
    // Scaling each corner before subtracting keeps corners near the ends of the double range from
    // overflowing. An area of 120 by 60 units gives 15 and 7.5.
    double w8 = area.x1 * 0.125 - area.x0 * 0.125, h8 = area.y1 * 0.125 - area.y0 * 0.125;
    // For that area and two notes the limits are 976 / 15 = 65.07 and 912 / 7.5 = 121.6; the
    // smaller lets both sides fit, and the plan becomes 976 by 488 pixels. The floor of 1e-290
    // prevents a division by zero.
    double scale = std::min((side - 2 * margin) / std::max(w8, 1e-290),
                            (side - 2 * margin - bar_room - notes_h) / std::max(h8, 1e-290));
    int plan_w = static_cast<int>(std::lround(w8 * scale)), plan_h = static_cast<int>(std::lround(h8 * scale));
    // Wide enough for the scale bar and the notes under a tall, thin plan.
    std::size_t widest = 0;
    for (const auto& note : notes) widest = std::max(widest, note.first.size());
    // A character is 8 pixels wide, so a longest note of 100 characters asks for 48 + 800 = 848
    // pixels. Notes too long for the cap of 1,024 are shortened when drawn.
    int width = std::min(side, std::max({512, 2 * margin + plan_w, 2 * margin + 8 * static_cast<int>(widest)}));
    int height = 2 * margin + bar_room + plan_h + notes_h;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    RgbPicture picture(rgb.data(), width, height);
    picture.fill(background);
    // draw_plan fits the area again to the rounded box, so its scale can differ a little from the
    // one above. The bar has to use the returned one to agree with the walls.
    double fitted = draw_plan(picture, {margin, margin, plan_w, plan_h}, area, plan);

    // The scale bar, under the plan at the left.
    ScaleBar bar = scale_bar((width - 2 * margin) / fitted / 5);
    int bar_px = static_cast<int>(std::lround(bar.eighths * fitted));
    int by = margin + plan_h + bar_room - 16;
    picture.line(margin, by, margin + bar_px, by, 2, ink);
    picture.line(margin, by - 6, margin, by + 4, 2, ink);
    picture.line(margin + bar_px, by - 6, margin + bar_px, by + 4, 2, ink);
    picture.text8(margin + bar_px + 10, by - 3, bar.label, ink);
    std::size_t room = static_cast<std::size_t>(width - 2 * margin) / 8;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        std::string text = notes[i].first;
        // The picture is at least 512 pixels wide, so room is at least 58 and room - 3 cannot wrap
        // below zero.
        if (text.size() > room) text = text.substr(0, room - 3) + "...";
        picture.text8(margin, margin + plan_h + bar_room + note_step * static_cast<int>(i), text, notes[i].second);
    }

    if (!write_rgb_png(request.out, width, height, rgb, error)) {
        std::fprintf(stderr, "hoverpad: %s\n", error.c_str());
        return 1;
    }
    if (!beyond.empty()) {
        std::vector<std::string> named;
        for (std::size_t i = 0; i < beyond.size() && i < 6; ++i)
            named.push_back(track_name + ":" + std::to_string(beyond[i]));
        std::string list;
        for (const std::string& n : named) list += (list.empty() ? "" : ", ") + n;
        if (beyond.size() > named.size()) list += " and " + counted(beyond.size() - named.size(), "wall") + " more";
        std::fprintf(stderr,
                     "hoverpad: the plan shows the start's area, %s to %s: far walls would shrink "
                     "it to a dot "
                     "(%s); --map-area all draws the whole\n",
                     corner(area.x0, area.y0).c_str(), corner(area.x1, area.y1).c_str(), list.c_str());
    }
    if (!loaded) {
        // The bare track name stands if the loader refused the track but the findings hold no
        // error; otherwise the first error gives the place.
        std::string first = track_name;
        for (const TrackFinding& f : findings)
            if (f.error) {
                first = dir + f.file + (f.line > 0 ? ":" + std::to_string(f.line) : "");
                break;
            }
        std::fprintf(stderr,
                     "hoverpad: the game refuses the track (%s); %s shows what could be read, the errors "
                     "marked in red (hoverpad --check lists them)\n",
                     first.c_str(), request.out.c_str());
        return 1;
    }
    return 0;
}
