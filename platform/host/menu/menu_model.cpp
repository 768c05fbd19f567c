/*
 * Runs the front door's menu: act() takes one action, moves the chosen line or changes the option
 * on it, and answers whether to stay, race or quit. Lines are known by their index, so the enums,
 * items() and the order in which lines() builds a page must agree. A changed option has its config
 * entry's name put in changed_, for writing back. Key bindings are held twice, as bindings_ and as
 * text in options_, and bindings_changed() carries the first into the second. Once act() answers
 * race, race_options() gives the settings to run with.
 */
#include "platform/host/menu/menu_model.h"

#include <algorithm>

#include "platform/host/menu/world_table.h"

namespace {

// The values name items, not lines: without a server WORLD is absent and those after it move up
// one, so a line goes through main_item() before it is compared with these. item_world is also the
// place where set_world() inserts that item, so it must equal the number of items before it.
enum MainItem {
    item_race,
    item_track,
    item_laps,
    item_ghost,
    item_world,
    item_view,
    item_controls,
    item_sound,
    item_quit
};
// Here the value is the line itself: lines() lists the View page in this order and change()
// switches on the line number, so a new item goes into both at the same place, ahead of
// view_items, the count.
enum ViewItem {
    item_detail,
    item_widescreen,
    item_smooth,
    item_counter,
    item_fullscreen,
    item_scale,
    item_view_back,
    view_items
};

// The Controls page: a line a control, then these.
enum ControlsItem { item_defaults = control_count, item_controls_back, controls_items };

// Changes a to z and no other byte, whatever the locale, so the bytes of a UTF-8 name pass through
// as they are.
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return s;
}

bool same_name(const std::string& a, const std::string& b) { return upper(a) == upper(b); }

std::string on_off(bool on) { return on ? "ON" : "OFF"; }

}   // namespace

// Reads the entries through KeyBindings, so one that does not parse is listed with the default it
// falls back to. Labels are padded to 12 columns, the width of "FULLSCREEN" and its two spaces
// below.
std::vector<std::string> controls_lines(const Options& options) {
    const KeyBindings b(options);
    std::vector<std::string> lines;
    for (int i = 0; i < control_count; ++i) {
        const Control c = static_cast<Control>(i);
        std::string label = control_label(c);
        label.resize(12, ' ');
        std::string keys = upper(key_list_text(b.keys(c)));
        if (c == Control::pause) keys += ", PAUSE";
        lines.push_back(label + keys + "  (PAD " + upper(pad_list_text(b.buttons(c))) + ")");
    }
    lines.push_back("FULLSCREEN  ALT+ENTER");
    lines.push_back("SCREENSHOT  F12");
    return lines;
}

// An empty list gets one track with no id, because track() indexes tracks_ without a check. A
// menu_track that matches no id leaves the first track chosen; if two match, the later one wins.
MenuModel::MenuModel(const Options& options, std::vector<MenuTrack> tracks)
    : options_(options), tracks_(std::move(tracks)), bindings_(options), ghost_file_(options.ghost_file) {
    set_world(nullptr);
    if (tracks_.empty()) tracks_.push_back(MenuTrack{"DEFAULT", "", "", "", "", {}});
    if (!options.menu_track.empty())
        for (std::size_t i = 0; i < tracks_.size(); ++i)
            if (same_name(tracks_[i].id, options.menu_track)) track_ = i;
    bindings_.store(options_);   // as the entries read, a bad one at its default
}

void MenuModel::window_is_fullscreen(bool fullscreen) { set_flag("fullscreen", &Options::fullscreen, fullscreen); }

// Compares the entries' text before and after storing, so binding a control to what it already had
// marks nothing as changed.
void MenuModel::bindings_changed() {
    const Options before = options_;
    bindings_.store(options_);
    for (int i = 0; i < control_count; ++i) {
        const Control c = static_cast<Control>(i);
        if (options_.*key_member(c) != before.*key_member(c)) changed_.insert(std::string("key-") + control_word(c));
        if (options_.*pad_member(c) != before.*pad_member(c)) changed_.insert(std::string("pad-") + control_word(c));
    }
}

// With accelerate on Up and W and pause on P, binding P to accelerate leaves accelerate with P and
// gives pause Up and W. Binding A, when left has Left and A, just takes A from left, which still
// has a key.
void MenuModel::bind_key(KeyCode key) {
    if (waiting_ < 0) return;
    const Control target = static_cast<Control>(waiting_);
    std::vector<KeyCode> before = bindings_.keys(target);
    before.erase(std::remove(before.begin(), before.end(), key), before.end());
    for (int i = 0; i < control_count; ++i) {
        const Control c = static_cast<Control>(i);
        std::vector<KeyCode> keys = bindings_.keys(c);
        if (c == target) {
            keys = {key};
        } else if (std::find(keys.begin(), keys.end(), key) != keys.end()) {
            keys.erase(std::remove(keys.begin(), keys.end(), key), keys.end());
            // A control never goes without a key: one whose only key was taken gets the keys
            // the chosen control had (the two swap).
            if (keys.empty()) keys = before;
            // The chosen control had no other key to hand over, so the robbed one goes back to its
            // default keys.
            if (keys.empty()) keys = KeyBindings().keys(c);
        }
        bindings_.set_keys(c, keys);
    }
    waiting_ = -1;
    bindings_changed();
}

// A control may be left with no button, so here the button is simply taken from the others,
// without the swap bind_key() makes.
void MenuModel::bind_button(int button) {
    if (waiting_ < 0) return;
    for (int i = 0; i < control_count; ++i) {
        std::vector<int> b = bindings_.buttons(static_cast<Control>(i));
        if (i == waiting_) b = {button};
        else b.erase(std::remove(b.begin(), b.end(), button), b.end());
        bindings_.set_buttons(static_cast<Control>(i), b);
    }
    waiting_ = -1;
    bindings_changed();
}

void MenuModel::set_flag(const char* name, bool Options::*member, bool on) {
    if (options_.*member == on) return;
    options_.*member = on;
    changed_.insert(name);
}

// Clamps to the option entry's range before comparing, so a step beyond the end from a value
// already there changes nothing and marks nothing.
void MenuModel::set_number(const char* name, int Options::*member, int value) {
    const OptionEntry* e = find_option(name);
    long low = e ? static_cast<long>(e->low) : 0, high = e ? static_cast<long>(e->high) : value;
    value = static_cast<int>(std::clamp<long>(value, low, high));
    if (options_.*member == value) return;
    options_.*member = value;
    changed_.insert(name);
}

// The pointer is kept and not owned: the table must outlive its use here, or be taken away with a
// null. The choice returns to the first line because adding or removing WORLD shifts the lines
// below it.
void MenuModel::set_world(WorldTable* world) {
    world_ = world;
    main_items_ = {item_race, item_track, item_laps, item_ghost, item_view, item_controls, item_sound, item_quit};
    if (world_) main_items_.insert(main_items_.begin() + item_world, item_world);
    selected_[static_cast<int>(MenuPage::main)] = 0;
}

// At least 1 on every page, which act() needs since it divides by this count to wrap round.
int MenuModel::items() const {
    switch (page_) {
    case MenuPage::main: return static_cast<int>(main_items_.size());
    case MenuPage::view: return view_items;
    case MenuPage::controls: return controls_items;
    case MenuPage::world: return static_cast<int>(world_entries_.size()) + 1;   // and BACK
    }
    return 1;
}

int MenuModel::main_item(int line) const {
    return line >= 0 && line < static_cast<int>(main_items_.size()) ? main_items_[line] : item_race;
}

// Works on a copy, so the track and the world ghost set here do not reach options_ or the config
// file. A track without an id keeps the track option the run was given.
Options MenuModel::race_options() const {
    Options race = options_;
    // The track a lap is sent for is the one raced (lap_submit.h), not the one the run was started on.
    if (!track().id.empty()) race.track = track().id;
    if (!world_ghost_.empty()) race.ghost = true, race.ghost_file = world_ghost_;
    return race;
}

// The page is switched and the old entries cleared before fetching() runs, so the picture the host
// shows during the wait is an empty world page with its message. world_ is not null here, as WORLD
// is listed only when there is a table. After a failure BACK is the one line left.
void MenuModel::open_world() {
    page_ = MenuPage::world;
    selected_[static_cast<int>(MenuPage::world)] = 0;
    world_entries_.clear();
    fetching("fetching the table from " + world_->server());
    std::string error;
    const bool fetched = world_->table(track(), world_entries_, error);
    if (!fetched) world_entries_.clear();
    world_message_ = !fetched ? error : world_entries_.empty() ? "no laps on this track yet" : "";
}

void MenuModel::fetching(const std::string& what) {
    world_message_ = what + " ...";
    if (show_fetching_) show_fetching_();
}

// The line after the last entry is BACK. A failed fetch stays on the page with the error as its
// message; a fetched lap's file is kept in world_ghost_ for race_options() to pick up.
MenuOutcome MenuModel::choose_world_entry(int line) {
    if (line >= static_cast<int>(world_entries_.size())) {
        page_ = MenuPage::main;
        return MenuOutcome::stay;
    }
    std::string path;
    fetching("fetching " + world_entries_[line].player + "'s lap from " + world_->server());
    std::string error;
    const bool fetched = world_->ghost(track(), world_entries_[line], path, error);
    world_message_ = fetched ? "" : error;
    if (!fetched) return MenuOutcome::stay;
    world_ghost_ = path;
    return MenuOutcome::race;
}

void MenuModel::point_at(int line) {
    if (line >= 0 && line < items()) selected_[static_cast<int>(page_)] = line;
}

// Does not look at waiting_: while waiting_for_key() is true the caller has to send the next press
// to bind_key(), bind_button() or stop_waiting() instead.
MenuOutcome MenuModel::act(MenuAction action) {
    int& at = selected_[static_cast<int>(page_)];
    const int items = this->items();
    switch (action) {
    case MenuAction::none: break;
    case MenuAction::up: at = (at + items - 1) % items; break;
    case MenuAction::down: at = (at + 1) % items; break;
    case MenuAction::left: change(-1); break;
    case MenuAction::right: change(+1); break;
    case MenuAction::back:
        // Back on the main page only moves to the last line; it takes a select there to leave.
        if (page_ == MenuPage::main) at = items - 1;   // QUIT
        else page_ = MenuPage::main;
        break;
    case MenuAction::select:
        if (page_ == MenuPage::main) {
            switch (main_item(at)) {
            // Forgets a lap chosen earlier from the world table, which race_options() would
            // otherwise put in place of the ghost option.
            case item_race: world_ghost_.clear(); return MenuOutcome::race;
            case item_quit: return MenuOutcome::quit;
            case item_world: open_world(); break;
            case item_view: page_ = MenuPage::view; break;
            case item_controls: page_ = MenuPage::controls; break;
            case item_sound: change(0); break;
            default: change(+1); break;
            }
        } else if (page_ == MenuPage::world) {
            return choose_world_entry(at);
        } else if (page_ == MenuPage::view && at != item_view_back) {
            change(+1);
        } else if (page_ == MenuPage::controls && at < control_count) {
            // The line number is the control's number, since the Controls page lists the controls
            // first and in order.
            waiting_ = at;
        } else if (page_ == MenuPage::controls && at == item_defaults) {
            bindings_ = KeyBindings();
            bindings_changed();
        } else {
            page_ = MenuPage::main;
        }
        break;
    }
    return MenuOutcome::stay;
}

// Acts on the main and View pages; on the others left and right do nothing. A step of 0 comes only
// from a select on SOUND.
void MenuModel::change(int step) {
    const int at = selected();
    if (page_ == MenuPage::main) {
        switch (main_item(at)) {
        case item_track: {
            std::size_t n = tracks_.size();
            // The index is unsigned, so a step back adds n - 1 instead of subtracting: with 3
            // tracks, left from 0 gives 2.
            track_ = (track_ + (step > 0 ? 1 : n - 1)) % n;
            if (options_.menu_track != tracks_[track_].id) {
                options_.menu_track = tracks_[track_].id;
                changed_.insert("menu-track");
            }
            break;
        }
        case item_laps: {
            // Free (0), then 1 to 99, round; a count given beyond 99 comes back in range.
            int laps = options_.laps > 99 ? (step > 0 ? 0 : 99) : (options_.laps + step + 100) % 100;
            // Right from 99 gives 100 % 100 = 0, and left from 0 gives 99.
            set_number("laps", &Options::laps, laps);
            break;
        }
        case item_ghost: {
            // Off, the track's best, and the file the run was given if any.
            int choices = ghost_file_.empty() ? 2 : 3;
            // Turning the ghost off or to BEST empties options_.ghost_file, so the FILE choice is
            // restored from ghost_file_, the copy made at the start.
            int now = !options_.ghost ? 0 : options_.ghost_file.empty() ? 1 : 2;
            int next = (now + step + choices) % choices;
            options_.ghost = next != 0;
            options_.ghost_file = next == 2 ? ghost_file_ : "";
            changed_.insert("ghost");
            break;
        }
        case item_sound: {
            // OFF below the quietest: right turns it on at the volume it had, then louder by tens;
            // left quieter, and off below 10. Enter turns it on or off.
            const int volume = options_.volume;
            if (!options_.sound) {
                if (step >= 0) set_flag("sound", &Options::sound, true);
            } else if (step == 0 || (step < 0 && volume <= 10)) {
                set_flag("sound", &Options::sound, false);
            } else {
                // Goes to the next multiple of ten: from 37 right gives 40 and left 30, from 40
                // they give 50 and 30. set_number() holds the result within the entry's range.
                set_number("volume", &Options::volume, step > 0 ? volume + 10 - volume % 10 : (volume - 1) / 10 * 10);
            }
            break;
        }
        default: break;
        }
    } else if (page_ == MenuPage::view) {
        switch (at) {
        // Runs 1 to 8 and round: left from 1 gives (0 - 1 + 8) % 8 + 1 = 8.
        case item_detail: set_number("detail", &Options::detail, (options_.detail - 1 + step + 8) % 8 + 1); break;
        case item_widescreen: set_flag("widescreen", &Options::widescreen, !options_.widescreen); break;
        case item_smooth: set_flag("smooth", &Options::smooth, !options_.smooth); break;
        case item_counter: set_flag("show-fps", &Options::show_fps, !options_.show_fps); break;
        case item_fullscreen: set_flag("fullscreen", &Options::fullscreen, !options_.fullscreen); break;
        // Runs 0 to 16 and round, 0 being FIT: left from FIT gives 16.
        case item_scale: set_number("scale", &Options::scale, (options_.scale + step + 17) % 17); break;
        default: break;
        }
    }
}

std::string MenuModel::title() const {
    switch (page_) {
    case MenuPage::main: return "HOVERPAD";
    case MenuPage::view: return "VIEW";
    case MenuPage::controls: return waiting_ >= 0 ? "PRESS A KEY" : "CONTROLS";
    case MenuPage::world: return "WORLD TABLE";
    }
    return "";
}

// Builds the main page from main_items_, so its lines match what main_item() answers for the same
// index.
std::vector<MenuModel::Line> MenuModel::lines() const {
    switch (page_) {
    case MenuPage::main: {
        std::string laps = options_.laps == 0 ? "FREE" : std::to_string(options_.laps);
        std::string ghost = !options_.ghost ? "OFF" : options_.ghost_file.empty() ? "BEST" : "FILE";
        std::vector<Line> lines;
        for (int item : main_items_) {
            switch (item) {
            case item_race: lines.push_back({"RACE", ""}); break;
            case item_track: lines.push_back({"TRACK", tracks_[track_].name}); break;
            case item_laps: lines.push_back({"LAPS", laps}); break;
            case item_ghost: lines.push_back({"GHOST", ghost}); break;
            case item_world: lines.push_back({"WORLD TABLE", ""}); break;
            case item_view: lines.push_back({"VIEW", ""}); break;
            case item_controls: lines.push_back({"CONTROLS", ""}); break;
            case item_sound:
                lines.push_back({"SOUND", options_.sound ? std::to_string(options_.volume) : "OFF"});
                break;
            default: lines.push_back({"QUIT", ""}); break;
            }
        }
        return lines;
    }
    case MenuPage::world: return world_lines();
    case MenuPage::view:
        return {{"DETAIL", std::to_string(options_.detail)},
                {"WIDESCREEN", on_off(options_.widescreen)},
                {"SMOOTH", on_off(options_.smooth)},
                {"FRAME COUNTER", on_off(options_.show_fps)},
                {"FULLSCREEN", on_off(options_.fullscreen)},
                {"SCALE", options_.scale == 0 ? "FIT" : std::to_string(options_.scale)},
                {"BACK", ""}};
    case MenuPage::controls: {
        std::vector<Line> lines;
        for (int i = 0; i < control_count; ++i) {
            const Control c = static_cast<Control>(i);
            if (i == waiting_) lines.push_back({control_label(c), "...", "..."});
            else
                lines.push_back({control_label(c), upper(key_list_text(bindings_.keys(c))),
                                 upper(pad_list_text(bindings_.buttons(c)))});
        }
        lines.push_back({"DEFAULTS", ""});
        lines.push_back({"BACK", ""});
        return lines;
    }
    }
    return {};
}

std::vector<MenuModel::Line> MenuModel::world_lines() const {
    // "RANK PLAYER", the time beside it: the player's name as the server has it, cut to fit.
    std::vector<Line> lines;
    for (const WorldEntry& e : world_entries_) {
        std::string label = e.rank + ".";
        // Pads the rank to 4 columns so that names line up up to rank 99 ("1." and "10." both fill
        // 4); "100." takes 5, keeping one space before the name.
        label.resize(std::max<std::size_t>(label.size() + 1, 4), ' ');
        lines.push_back({(label + e.player).substr(0, 20), e.time});
    }
    lines.push_back({"BACK", ""});
    return lines;
}
