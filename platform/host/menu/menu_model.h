// The front door's menu as a value: its pages, the item chosen on each and
// the options it sets, moved by abstract actions (menu_keys.h makes them of
// keyboard bytes, whatever sent them). It knows nothing of a window: the
// window, the headless host and the page can all drive it and draw it
// (menu_picture.h).
#pragma once
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/host/menu/key_bindings.h"
#include "platform/host/run/options.h"

enum class MenuAction { none, up, down, left, right, select, back };

// A track the menu offers: what it is called, the directory the game runs
// in for it, its one-line description, its best lap ("" for none), what the
// menu-track config entry calls it ("" for the track the run was given) and
// its plan: the walls, x1 y1 x2 y2 each, as the track file has them.
struct MenuTrack {
    std::string name, dir, description, best, id;
    std::vector<float> plan;
};

class WorldTable;

// An entry of a server's world table (world_table.h), as it names it.
struct WorldEntry {
    std::string rank, player, time, id;
};

enum class MenuPage { main, view, controls, world };
enum class MenuOutcome { stay, race, quit };

class MenuModel {
public:
    // tracks: at least one, the first the one the run was started with;
    // the one menu-track names is chosen.
    MenuModel(const Options& options, std::vector<MenuTrack> tracks);

    MenuOutcome act(MenuAction action);
    // The pointer is over line `line` of the page: it is the one chosen.
    void point_at(int line);

    // The options the menu chose (and keeps in the config file).
    const Options& options() const { return options_; }
    // The options a race started now runs with: those, on the chosen track,
    // racing the world table's entry when one was chosen to race.
    Options race_options() const;
    // A server's world table: the main page offers WORLD, a page of the
    // chosen track's best laps, each raced as a ghost when chosen (null: none).
    void set_world(WorldTable* world);
    // Called just before the menu waits on the server (the table or a lap
    // fetched), its page saying what it waits for: the host shows it then,
    // so a window is not left frozen on the picture before.
    void on_fetch(std::function<void()> show) { show_fetching_ = std::move(show); }
    // The world page's message ("" for none): what it is fetching, a failure, or a track with no laps yet.
    const std::string& world_message() const { return world_message_; }
    const MenuTrack& track() const { return tracks_[track_]; }
    MenuTrack& chosen_track() { return tracks_[track_]; }
    std::vector<MenuTrack>& tracks() { return tracks_; }
    // The config entries the menu changed, by name (to write back).
    const std::set<std::string>& changed() const { return changed_; }
    // The window went fullscreen or back (Alt+Enter) meanwhile: the menu says so, and keeps it.
    void window_is_fullscreen(bool fullscreen);

    // The Controls page waits for a key (or controller button) for the
    // control chosen there: the next one pressed is bound to it alone (and
    // taken from any other control), Esc keeps what it had.
    bool waiting_for_key() const { return waiting_ >= 0; }
    void bind_key(KeyCode key);
    void bind_button(int button);
    void stop_waiting() { waiting_ = -1; }
    const KeyBindings& bindings() const { return bindings_; }

    struct Line {
        std::string label, value;   // value "" for an item that does something
        std::string pad = "";   // the Controls page: the controller's buttons
    };
    MenuPage page() const { return page_; }
    int selected() const { return selected_[static_cast<int>(page_)]; }
    std::string title() const;
    std::vector<Line> lines() const;

private:
    void change(int step);   // left/right on the selected item (0: Enter, where it differs)
    void set_flag(const char* name, bool Options::*member, bool on);
    void set_number(const char* name, int Options::*member, int value);
    void bindings_changed();
    int items() const;   // on the page shown
    int main_item(int line) const;
    void open_world();
    void fetching(const std::string& what);   // the page says so until the answer, and is shown
    MenuOutcome choose_world_entry(int line);
    std::vector<Line> world_lines() const;

    Options options_;
    std::vector<MenuTrack> tracks_;
    std::size_t track_ = 0;
    MenuPage page_ = MenuPage::main;
    int selected_[4] = {};
    KeyBindings bindings_;
    int waiting_ = -1;   // the control whose key is awaited
    std::string ghost_file_;   // the --ghost FILE the run was given, one of the ghost's choices
    std::set<std::string> changed_;
    WorldTable* world_ = nullptr;
    std::vector<int> main_items_;   // the main page's items, in order (WORLD only with a server)
    std::vector<WorldEntry> world_entries_;
    std::string world_message_;   // why the world page has no table, or its lap was not raced
    std::string world_ghost_;   // the ghost file of the entry chosen to race ("" for none)
    std::function<void()> show_fetching_;
};

// The controls as the menu and --help list them, as options binds them:
// "WHAT  KEYS" (the keys of a race from the menu), then the window's keys.
std::vector<std::string> controls_lines(const Options& options);
