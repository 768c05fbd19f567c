// The front door's menu as a value: its pages, the item chosen on each and
// the options it sets, moved by abstract actions (menu_keys.h makes them of
// keyboard bytes, whatever sent them). It knows nothing of a window: the
// window, the headless host and the page can all drive it and draw it
// (menu_picture.h).
#pragma once
#include <set>
#include <string>
#include <vector>

#include "platform/host/run/options.h"

enum class MenuAction { none, up, down, left, right, select, back };

// A track the menu offers: what it is called, the directory the game runs
// in for it, its one-line description and its best lap ("" for none).
struct MenuTrack {
    std::string name, dir, description, best;
};

enum class MenuPage { main, view, controls };
enum class MenuOutcome { stay, race, quit };

class MenuModel {
public:
    // tracks: at least one, the first the one the run was started with.
    MenuModel(const Options& options, std::vector<MenuTrack> tracks);

    MenuOutcome act(MenuAction action);
    // The pointer is over line `line` of the page: it is the one chosen.
    void point_at(int line);

    // The options a race started now runs with.
    const Options& options() const { return options_; }
    const MenuTrack& track() const { return tracks_[track_]; }
    MenuTrack& chosen_track() { return tracks_[track_]; }
    std::vector<MenuTrack>& tracks() { return tracks_; }
    // The config entries the menu changed, by name (to write back).
    const std::set<std::string>& changed() const { return changed_; }

    struct Line {
        std::string label, value;   // value "" for an item that does something
    };
    MenuPage page() const { return page_; }
    int selected() const { return selected_[static_cast<int>(page_)]; }
    std::string title() const;
    std::vector<Line> lines() const;

private:
    void change(int step);   // left/right on the selected item
    void set_flag(const char* name, bool Options::*member, bool on);
    void set_number(const char* name, int Options::*member, int value);

    Options options_;
    std::vector<MenuTrack> tracks_;
    std::size_t track_ = 0;
    MenuPage page_ = MenuPage::main;
    int selected_[3] = {};
    std::string ghost_file_;   // the --ghost FILE the run was given, one of the ghost's choices
    std::set<std::string> changed_;
};

// The controls as the menu and --help list them: "what: keys".
std::vector<std::string> controls_lines();
