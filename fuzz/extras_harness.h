// What the fuzz targets of the extras' readers do with one input, shared
// with the test that replays their seeds and findings
// (tests/extras/fuzz_replay_test.cpp). Each run_* function returns an empty
// string when the reader kept its promises, or a one-line description of the
// broken one; crashes, bad accesses and leaks are the sanitizers' to report.
//
// Check input: a track input as fuzz/harness.h describes it. The check must
// give every finding as one line naming the track, a picture it names or the
// sprite sheet, and find an error exactly when the game's loader refuses the
// track; the files a run keeps its outputs off (extras/track_files.h) are the
// track, hoverpad.pcx and words of the track. The editor's reader
// (extras/editor_track.h) reads exactly the tracks the game loads, and the
// text it writes of one loads to the same walls, bit for bit (or is refused
// for a line too long for the loader, saying so).
//
// Trace input: the text of a trace file. Read, every point is finite; refused,
// the message names the file and a line, on one line.
#pragma once
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "assets/far_heap.h"
#include "assets/track.h"
#include "extras/editor_track.h"
#include "extras/ghost_file.h"
#include "extras/server_world_table.h"
#include "extras/trace_file.h"
#include "extras/track_check.h"
#include "extras/track_files.h"
#include "extras/track_map_draw.h"
#include "extras/track_map_walls.h"
#include "game/game.h"
#include "harness.h"

namespace fuzz_harness {

// The walls --map reads of a track the game loads are the game's, in order.
inline std::string plan_differs(const Texture* textures, const Wall* walls) {
    MapWalls read = read_map_walls("track");
    if (read.walls.size() != static_cast<std::size_t>(num_walls > 0 ? num_walls : 0))
        return "--map reads " + std::to_string(read.walls.size()) + " walls of a track the game loads with " +
               std::to_string(num_walls);
    for (std::size_t i = 0; i < read.walls.size(); ++i) {
        const LayoutWall& r = read.walls[i];
        const Wall& g = walls[i];
        if (!(r.x1 == g.x1 && r.y1 == g.y1 && r.x2 == g.x2 && r.y2 == g.y2) || &textures[r.tex - 1] != g.tex)
            return "--map reads wall " + std::to_string(i + 1) + " otherwise than the game";
    }
    return "";
}

// Any track's plan, refused or not, in a picture of a few pixels (the
// sanitizers watch the cuts of walls anywhere in the doubles' range).
inline void draw_small_plan() {
    MapWalls read = read_map_walls("track");
    Plan plan;
    for (const LayoutWall& w : read.walls) plan.walls.push_back({w, {255, 255, 255}, WallMark::error});
    plan.gate = {-50, 50};
    std::vector<std::uint8_t> rgb(40 * 30 * 3);
    RgbPicture picture(rgb.data(), 40, 30);
    draw_plan(picture, {2, 2, 36, 26}, choose_map_view(read.walls, {}).area, plan);
}


// Loads a track file as the game starts: every wall's doubles (ends, slope
// and intercept; the slope's only where the loader sets it) and texture
// number, and every texture's size, into values.
inline bool load_for_editor(const char* name, std::vector<double>& values) {
    machine_reset(nullptr);
    write_colour_cube();
    far_heap_reset();
    Texture* textures = nullptr;
    Wall* walls = nullptr;
    bool loaded = load_level(&textures, &walls, name) != 0;
    if (loaded) {
        for (int i = 0; i < num_textures; ++i)
            values.insert(values.end(), {1.0 * textures[i].width, 1.0 * textures[i].height});
        for (int k = 0; k < num_walls; ++k) {
            const Wall& w = walls[k];
            const bool sloped = w.x2 != w.x1;
            values.insert(values.end(), {w.x1, w.y1, w.x2, w.y2, sloped ? w.slope : 0.0, sloped ? w.intercept : 0.0,
                                         1.0 * (w.tex - textures)});
        }
    }
    free_level(&textures, &walls);
    return loaded;
}

inline std::string editor_reads_as_the_game(bool loaded, const std::vector<double>& game_read) {
    EditorTrack track;
    std::string error, text;
    if (read_editor_track("track", "track", track, error) != loaded)
        return loaded ? "the editor refuses a track the game loads: " + error.substr(0, 80)
                      : "the editor reads a track the game refuses";
    // The repair reading goes on past refusals: it agrees with the game on
    // whether the track loads, and each refusal it gathers names its line.
    EditorTrack held;
    std::vector<std::string> refusals;
    std::string held_error;
    if (read_editor_track("track", "track", held, held_error, &refusals) != loaded || refusals.empty() == !loaded)
        return "the repair reading and the game disagree on the track";
    for (const std::string& r : refusals)
        if (r.rfind("track:", 0) != 0) return "a refusal the repair reading gathered names no line: " + r.substr(0, 80);
    if (!loaded) {
        editor_track_text(held, text, held_error);   // what is held for repair must be safe to write out
        return error.rfind("track:", 0) == 0 ? "" : "the editor's refusal names no line: " + error.substr(0, 80);
    }
    if (!editor_track_text(track, text, error))
        return error.find("characters, and the game reads") != std::string::npos
                   ? ""
                   : "the editor cannot write what it read: " + error.substr(0, 80);
    if (std::FILE* f = std::fopen("track.editor", "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    std::vector<double> again;
    if (!load_for_editor("track.editor", again)) return "the game refuses the track the editor wrote";
    if (again.size() != game_read.size() ||
        (!again.empty() && std::memcmp(again.data(), game_read.data(), again.size() * sizeof(double)) != 0))
        return "the track the editor wrote loads to other walls";
    return "";
}

inline std::string run_check_input(const std::uint8_t* data, std::size_t size) {
    TrackInput in = split_track_input(data, size);
    if (in.track.find('/') != std::string::npos) return "";
    std::string unwritten = write_track_input(in);
    if (!unwritten.empty()) return unwritten;
    std::vector<TrackFinding> found = track_findings();
    bool refused = false;
    for (const TrackFinding& f : found) {
        if (f.text.empty() || f.text.find('\n') != std::string::npos || f.line < 0)
            return "a finding of " + f.file + " is not one line";
        if (f.file != "track" && f.file != "hoverpad.pcx" && in.track.find(f.file) == std::string::npos)
            return "a finding names " + f.file + ", which the track does not";
        refused = refused || f.error;
    }
    std::vector<std::string> files = track_files("");
    if (files.size() < 2 || files[0] != "track" || files[1] != "hoverpad.pcx")
        return "track_files does not begin with the track and hoverpad.pcx";
    for (std::size_t i = 2; i < files.size(); ++i)
        if (files[i].empty() || in.track.find(files[i]) == std::string::npos)
            return "track_files names '" + files[i] + "', which the track does not";
    machine_reset(nullptr);
    write_colour_cube();
    far_heap_reset();
    Texture* textures = nullptr;
    Wall* walls = nullptr;
    bool loaded = load_level(&textures, &walls, "track") != 0;
    std::string plan = loaded ? plan_differs(textures, walls) : "";
    free_level(&textures, &walls);
    if (loaded == refused)
        return loaded ? "the check finds an error in a track the game loads"
                      : "the game refuses a track the check finds no error in";
    if (!plan.empty()) return plan;
    draw_small_plan();
    // The editor reads what the game loads, and what it writes loads to the same walls.
    std::vector<double> game_read;
    load_for_editor("track", game_read);
    return editor_reads_as_the_game(loaded, game_read);
}

inline std::string run_trace_input(const std::uint8_t* data, std::size_t size) {
    std::vector<TracePoint> points;
    std::string error;
    if (!parse_trace(std::string(reinterpret_cast<const char*>(data), size), "trace", points, error)) {
        if (error.rfind("trace:", 0) != 0 || error.find('\n') != std::string::npos)
            return "the refusal does not name the file and line: " + error.substr(0, 80);
        return "";
    }
    for (const TracePoint& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.speed)) return "a point is not finite";
    return "";
}

// A ghost file: a lap of frames 1, 2, 3 ... in order, or a refusal naming
// the file (and the line, where there is one) in one line.
inline std::string run_ghost_input(const std::uint8_t* data, std::size_t size) {
    std::vector<TracePoint> lap;
    std::string error;
    if (!parse_ghost(std::string(reinterpret_cast<const char*>(data), size), "ghost", lap, error)) {
        if (error.rfind("ghost:", 0) != 0 || error.find('\n') != std::string::npos)
            return "the refusal does not name the file: " + error.substr(0, 80);
        if (!lap.empty()) return "a refused file left frames";
        return "";
    }
    if (lap.empty()) return "a lap of no frames";
    for (std::size_t i = 0; i < lap.size(); ++i)
        if (lap[i].frame != i + 1 || !std::isfinite(lap[i].x) || !std::isfinite(lap[i].heading))
            return "frame " + std::to_string(i + 1) + " is not as read";
    return "";
}

// A server's world table: entries of whole-number rank and id and printable
// text, or a refusal in one line saying where, with no entry left.
inline std::string run_world_table_input(const std::uint8_t* data, std::size_t size) {
    std::vector<WorldEntry> entries;
    std::string error;
    if (!parse_world_table(std::string(reinterpret_cast<const char*>(data), size), entries, error)) {
        if (error.find(" at byte ") == std::string::npos || error.find('\n') != std::string::npos)
            return "the refusal does not say where: " + error.substr(0, 80);
        if (!entries.empty()) return "a refused table left entries";
        return "";
    }
    for (const WorldEntry& e : entries) {
        for (const std::string* n : {&e.rank, &e.id})
            if (n->empty() || n->size() > 18 || n->find_first_not_of("0123456789") != std::string::npos)
                return "a rank or id that is no whole number: " + n->substr(0, 40);
        for (const std::string* t : {&e.player, &e.time})
            for (char c : *t)
                if (c < 0x20 || c > 0x7e) return "a character the menu cannot draw in " + t->substr(0, 40);
    }
    return "";
}

}   // namespace fuzz_harness
