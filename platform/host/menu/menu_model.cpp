#include "platform/host/menu/menu_model.h"

#include <algorithm>

namespace {

enum MainItem {
    item_race,
    item_track,
    item_laps,
    item_ghost,
    item_view,
    item_controls,
    item_sound,
    item_quit,
    main_items
};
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

int items_on(MenuPage page) {
    switch (page) {
    case MenuPage::main: return main_items;
    case MenuPage::view: return view_items;
    case MenuPage::controls: return controls_items;
    }
    return 1;
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return s;
}

bool same_name(const std::string& a, const std::string& b) { return upper(a) == upper(b); }

std::string on_off(bool on) { return on ? "ON" : "OFF"; }

}   // namespace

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

MenuModel::MenuModel(const Options& options, std::vector<MenuTrack> tracks)
    : options_(options), tracks_(std::move(tracks)), bindings_(options), ghost_file_(options.ghost_file) {
    if (tracks_.empty()) tracks_.push_back(MenuTrack{"DEFAULT", "", "", "", "", {}});
    if (!options.menu_track.empty())
        for (std::size_t i = 0; i < tracks_.size(); ++i)
            if (same_name(tracks_[i].id, options.menu_track)) track_ = i;
    bindings_.store(options_);   // as the entries read, a bad one at its default
}

void MenuModel::window_is_fullscreen(bool fullscreen) { set_flag("fullscreen", &Options::fullscreen, fullscreen); }

void MenuModel::bindings_changed() {
    const Options before = options_;
    bindings_.store(options_);
    for (int i = 0; i < control_count; ++i) {
        const Control c = static_cast<Control>(i);
        if (options_.*key_member(c) != before.*key_member(c)) changed_.insert(std::string("key-") + control_word(c));
        if (options_.*pad_member(c) != before.*pad_member(c)) changed_.insert(std::string("pad-") + control_word(c));
    }
}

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
            if (keys.empty()) keys = KeyBindings().keys(c);
        }
        bindings_.set_keys(c, keys);
    }
    waiting_ = -1;
    bindings_changed();
}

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

void MenuModel::set_number(const char* name, int Options::*member, int value) {
    const OptionEntry* e = find_option(name);
    long low = e ? static_cast<long>(e->low) : 0, high = e ? static_cast<long>(e->high) : value;
    value = static_cast<int>(std::clamp<long>(value, low, high));
    if (options_.*member == value) return;
    options_.*member = value;
    changed_.insert(name);
}

void MenuModel::point_at(int line) {
    if (line >= 0 && line < items_on(page_)) selected_[static_cast<int>(page_)] = line;
}

MenuOutcome MenuModel::act(MenuAction action) {
    int& at = selected_[static_cast<int>(page_)];
    const int items = items_on(page_);
    switch (action) {
    case MenuAction::none: break;
    case MenuAction::up: at = (at + items - 1) % items; break;
    case MenuAction::down: at = (at + 1) % items; break;
    case MenuAction::left: change(-1); break;
    case MenuAction::right: change(+1); break;
    case MenuAction::back:
        if (page_ == MenuPage::main) at = item_quit;
        else page_ = MenuPage::main;
        break;
    case MenuAction::select:
        if (page_ == MenuPage::main) {
            switch (at) {
            case item_race: return MenuOutcome::race;
            case item_quit: return MenuOutcome::quit;
            case item_view: page_ = MenuPage::view; break;
            case item_controls: page_ = MenuPage::controls; break;
            case item_sound: change(0); break;
            default: change(+1); break;
            }
        } else if (page_ == MenuPage::view && at != item_view_back) {
            change(+1);
        } else if (page_ == MenuPage::controls && at < control_count) {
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

void MenuModel::change(int step) {
    const int at = selected();
    if (page_ == MenuPage::main) {
        switch (at) {
        case item_track: {
            std::size_t n = tracks_.size();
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
            set_number("laps", &Options::laps, laps);
            break;
        }
        case item_ghost: {
            // Off, the track's best, and the file the run was given if any.
            int choices = ghost_file_.empty() ? 2 : 3;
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
                set_number("volume", &Options::volume, step > 0 ? volume + 10 - volume % 10 : (volume - 1) / 10 * 10);
            }
            break;
        }
        default: break;
        }
    } else if (page_ == MenuPage::view) {
        switch (at) {
        case item_detail: set_number("detail", &Options::detail, (options_.detail - 1 + step + 8) % 8 + 1); break;
        case item_widescreen: set_flag("widescreen", &Options::widescreen, !options_.widescreen); break;
        case item_smooth: set_flag("smooth", &Options::smooth, !options_.smooth); break;
        case item_counter: set_flag("show-fps", &Options::show_fps, !options_.show_fps); break;
        case item_fullscreen: set_flag("fullscreen", &Options::fullscreen, !options_.fullscreen); break;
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
    }
    return "";
}

std::vector<MenuModel::Line> MenuModel::lines() const {
    switch (page_) {
    case MenuPage::main: {
        std::string laps = options_.laps == 0 ? "FREE" : std::to_string(options_.laps);
        std::string ghost = !options_.ghost ? "OFF" : options_.ghost_file.empty() ? "BEST" : "FILE";
        return {{"RACE", ""},
                {"TRACK", tracks_[track_].name},
                {"LAPS", laps},
                {"GHOST", ghost},
                {"VIEW", ""},
                {"CONTROLS", ""},
                {"SOUND", options_.sound ? std::to_string(options_.volume) : "OFF"},
                {"QUIT", ""}};
    }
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
