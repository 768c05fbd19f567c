/*
 * Builds the menu's list of tracks, then alternates between the menu and races until the player
 * quits. The one MenuModel lives for the whole session, so options, the chosen track and best laps
 * carry over from race to race. Each pass shows the menu, saves what changed, applies the view,
 * and then starts races with the model's options until something other than a restart is chosen.
 * The helpers above the loop read track files, cut messages into lines and write the config.
 */
#include "platform/host/menu/front_door_session.h"

#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/host/menu/front_door.h"
#include "platform/host/run/config_file.h"
#include "platform/host/run/track_dirs.h"

namespace {

std::string upper(std::string s) {
    // The cast to unsigned char matters: toupper is undefined for the negative values a plain char
    // can hold beyond ASCII.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string first_line(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line.size() > 200 ? line.substr(0, 200) : line;
}

// The walls of the track file in dir, as the loader reads its lines (a
// count of textures, their lines, a count of walls, X1 Y1 X2 Y2 TEXTURE a
// wall); what does not read ends the plan there. A drawing, not a check.
std::vector<float> track_plan(const std::string& dir) {
    // Four floats a wall go in, so the size is a multiple of four. A file that cannot be opened
    // fails at the first getline and gives an empty plan.
    std::vector<float> plan;
    std::ifstream in(dir + "/track");
    std::string line;
    auto next = [&] { return static_cast<bool>(std::getline(in, line)); };
    if (!next()) return plan;
    long textures = std::strtol(line.c_str(), nullptr, 10);
    for (long i = 0; i < textures && i < 10000; ++i)
        if (!next()) return plan;
    if (!next()) return plan;
    long walls = std::strtol(line.c_str(), nullptr, 10);
    for (long i = 0; i < walls && i < 100000 && next(); ++i) {
        const char* at = line.c_str();
        float v[4];
        for (float& x : v) {
            char* end = nullptr;
            x = static_cast<float>(std::strtod(at, &end));
            // strtod leaves end at its start when it finds no number. The wall is read into v
            // first, so a bad third number adds nothing of that wall, and the walls before it
            // stay.
            if (end == at || !std::isfinite(x)) return plan;
            at = end;
        }
        plan.insert(plan.end(), v, v + 4);
    }
    return plan;
}

// The track the run was started with first, then every other one (the
// default, the player's own and the installed ones: those a name plays),
// each with its plan and best lap.
std::vector<MenuTrack> menu_tracks(const Options& options, const BestFunction& best) {
    char cwd[4096];
    std::string here = getcwd(cwd, sizeof cwd) ? cwd : ".";
    std::vector<MenuTrack> tracks;
    tracks.push_back(
        MenuTrack{upper(track_name_of(options.track, here)), here, first_line(here + "/description"), "", "", {}});
    for (const TrackInfo& t : all_tracks()) {
        // The directory the run was started in already heads the list, and would otherwise appear
        // twice.
        if (t.hidden || t.dir == here) continue;
        tracks.push_back(MenuTrack{upper(t.name), t.dir, t.description, "", t.name, {}});
    }
    for (MenuTrack& t : tracks) {
        t.plan = track_plan(t.dir);
        // best may be null, its default in run_front_door; the laps then stay empty.
        if (best) t.best = best(t.dir);
    }
    return tracks;
}

// A message cut into lines the page can show.
std::vector<std::string> wrapped(const std::string& text, std::size_t width = 38) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t space = text.find(' ', at);
        std::string word = text.substr(at, space == std::string::npos ? std::string::npos : space - at);
        at = space == std::string::npos ? text.size() : space + 1;
        // A word wider than a line is cut hard, after the line in progress is flushed: 80 letters
        // become pieces of 38 and 38, and the last 4 go on as an ordinary word.
        while (word.size() > width) {
            if (!line.empty()) lines.push_back(line), line.clear();
            lines.push_back(word.substr(0, width));
            word = word.substr(width);
        }
        // The 1 is the joining space: after 30 characters a word of 7 still fits (38), one of 8
        // starts a new line.
        if (!line.empty() && line.size() + 1 + word.size() > width) lines.push_back(line), line.clear();
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

void save_choices(const Run& run, const MenuModel& model) {
    if (run.config_path().empty() || model.changed().empty()) return;
    std::string error;
    // Only the changed entries are handed over. A failed write is reported on stderr and the
    // session goes on.
    if (!save_config_entries(run.config_path(), model.options(), model.changed(), error))
        std::fprintf(stderr, "hoverpad: %s; the menu's choices are not kept\n", error.c_str());
}

}   // namespace

int run_front_door(Run& run, const RaceFunction& race, const BestFunction& best, WorldTable* world) {
    FrontDoorHost& door = run.front_door();
    MenuModel model(run.options(), menu_tracks(run.options(), best));
    model.set_world(world);
    int status = 0;
    for (;;) {
        if (!run.options().headless) model.window_is_fullscreen(door.window_fullscreen());   // Alt+Enter meanwhile
        MenuOutcome outcome = door.menu(model);
        // Saving comes before the test for quit, so choices made just before leaving are kept too.
        save_choices(run, model);
        if (outcome == MenuOutcome::quit) return status;
        door.apply_view(model.options());
        // One pass is one race: a restart goes round again with the same model, while break
        // returns to the menu.
        for (;;) {
            std::string error;
            if (!run.start_race(model.race_options(), model.track().dir, error)) {
                if (door.page("NO RACE", wrapped(error)) == AfterRace::quit) return status;
                break;
            }
            RaceReport report;
            status = run.end_race(race(run, report));
            // An empty best leaves the lap the menu already shows.
            if (!report.best.empty()) model.chosen_track().best = report.best;
            AfterRace after = door.after_race();
            if (after == AfterRace::quit) return status;
            if (after == AfterRace::restart) continue;
            // The results page appears only when the race was not ended from the pause menu and
            // left lines to show.
            if (!door.chosen_in_race() && !report.results.empty() &&
                door.page("RESULTS", report.results) == AfterRace::quit)
                return status;
            break;
        }
    }
}
