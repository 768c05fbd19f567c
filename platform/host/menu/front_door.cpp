/*
 * Stands between the game and the host it wraps, running the menu and message pages in loops of
 * its own and filtering the keys of a race. During a race, service passes each byte through
 * race_byte, which may start a hold (pause, pause menu); the countdown is a hold too. A hold loops
 * inside service until it is over, and tick_now hides the time it took. Leaving a race is done by
 * sending the game one Esc, with the player's choice kept in after_. timeline_ numbers the frames
 * across menus, holds and races, so that one key script can drive them all.
 */
#include "platform/host/menu/front_door.h"

#include <cstring>

#include "platform/host/present/window_settings.h"
#include "platform/host/run/scripted_keys.h"
#include "platform/host/run/stop_signals.h"

namespace {

constexpr int countdown_frames = 18;   // a second a number: 3, 2, 1

// Draws the hold's title and items over a copy of the picture below, leaving the original as it
// was. The picture returned points into picture_, so it lasts until the next compose, and the door
// must outlive the overlay.
class Overlay : public FrameHook {
public:
    explicit Overlay(const FrontDoorHost* door) : door_(door) {}
    void frame_shown() override {}
    Picture compose(const Screen& screen, const Picture& below, double, double) override {
        const FrontDoorHost::Hold hold = door_->hold();
        if (hold == FrontDoorHost::Hold::none) return below;
        picture_.assign(below.pixels, below.pixels + static_cast<long>(below.width) * below.height);
        static const std::vector<std::string> paused = {"P  GO ON", "ESC  MENU"};
        const bool menu = hold == FrontDoorHost::Hold::pause_menu;
        draw_over_race(picture_.data(), below.width, below.height, screen.dac, hold != FrontDoorHost::Hold::countdown,
                       door_->hold_title(),
                       hold == FrontDoorHost::Hold::countdown ? std::vector<std::string>{}
                       : menu                                 ? FrontDoorHost::pause_items()
                                                              : paused,
                       menu ? door_->hold_selected() : -1);
        return Picture{picture_.data(), below.width, below.height, below.depth_row};
    }

private:
    const FrontDoorHost* door_;
    std::vector<std::uint8_t> picture_;
};

// In the order of pause_items, since hold_selected_ indexes that list and is compared with these.
enum PauseItem { pause_resume, pause_restart, pause_menu, pause_quit };

}   // namespace

const std::vector<std::string>& FrontDoorHost::pause_items() {
    static const std::vector<std::string> items = {"RESUME", "RESTART", "MENU", "QUIT"};
    return items;
}

// script and window may be null: without a window the view, close and pad calls are skipped, and a
// headless host without a script counts as having finished it.
FrontDoorHost::FrontDoorHost(std::unique_ptr<Host> chain, ScriptedKeys* script, WindowSettings* window, bool headless)
    : ForwardingHost(std::move(chain)),
      script_(script),
      window_(window),
      headless_(headless),
      picture_(std::make_unique<MenuPicture>()) {}

FrontDoorHost::~FrontDoorHost() = default;

std::unique_ptr<FrameHook> FrontDoorHost::overlay() { return std::make_unique<Overlay>(this); }

void FrontDoorHost::apply_view(const Options& options) {
    if (window_) window_->apply_view(options);
}

bool FrontDoorHost::window_fullscreen() const {
    bool full = false;
    std::string size;
    if (window_) window_->window_state(full, size);
    return full;
}

// --- the front door's own frames --------------------------------------------

void FrontDoorHost::wait_frame() {
    // Waits for the tick to change, but at most 8 times, so a clock that stands still cannot hang
    // a menu or a hold.
    const std::uint16_t now = ForwardingHost::tick_now();
    for (int i = 0; i < 8 && ForwardingHost::tick_now() == now; ++i) ForwardingHost::wait_tick();
    ++timeline_;
}

// The script's frame number is timeline_ plus the frames of the current race. Menus pass 0,
// because there timeline_ itself moves on each frame.
void FrontDoorHost::take_keys(unsigned long long race_frames, std::vector<std::uint8_t>& bytes) {
    ForwardingHost::service(timeline_ + race_frames, bytes);
    if (window_ && window_->take_pause_press()) {   // the Pause key or the controller's: a pause key's press
        const KeyCode pause = bindings_.keys(Control::pause).front();
        // A press and its release, so the key is not left held: key 0x19 gives 19 99, and a grey
        // key has E0 before each of the two. The pause control must have at least one key.
        for (std::uint8_t brk : {0x00, 0x80}) {
            if (pause & grey_key) bytes.push_back(0xE0);
            bytes.push_back(static_cast<std::uint8_t>((pause & 0x7F) | brk));
        }
    }
}

// With a window this is never true, so a script that runs out leaves the player in control.
bool FrontDoorHost::script_over() const { return headless_ && (!script_ || script_->finished()); }

void FrontDoorHost::show_picture(const MenuPicture& picture) {
    // Sent as no game frame, so that HeadlessHost does not count it in a timedemo.
    ForwardingHost::show(Screen{picture.pixels, picture.dac, 0x13}, false);
}

MenuAction FrontDoorHost::button_action() {
    const std::uint8_t now = ForwardingHost::joystick_buttons();
    // Only a change from released to pressed counts, so a held button acts once: 0xF0 before and
    // 0xE0 now give 0x10, select.
    const std::uint8_t pressed = static_cast<std::uint8_t>(buttons_ & ~now);   // a bit clear is pressed
    buttons_ = now;
    if (pressed & 0x10) return MenuAction::select;
    if (pressed & 0x20) return MenuAction::back;
    return MenuAction::none;
}

MenuOutcome FrontDoorHost::menu(MenuModel& model) {
    in_race_ = false;
    if (sounds_) sounds_->settings(model.options().sound, model.options().volume);
    // A fetch from the server waits seconds at worst: its page is shown first.
    model.on_fetch([this, &model] {
        draw_menu(model, backdrop_, *picture_);
        show_picture(*picture_);
    });
    for (;;) {
        std::vector<std::uint8_t> bytes;
        take_keys(0, bytes);
        if (stop_signal_caught() || (window_ && window_->take_close_request())) return MenuOutcome::quit;
        std::vector<MenuAction> actions;
        const int pad_button = window_ ? window_->take_pad_button() : -1;
        if (model.waiting_for_key()) {
            // The Controls page's next key or button is the new binding; Esc keeps the old.
            for (std::uint8_t b : bytes) {
                // The E0 prefix is remembered in a member, as the byte it belongs to may come in
                // the next frame's batch.
                const bool grey = bind_grey_;
                bind_grey_ = b == 0xE0;
                // Releases cannot bind, and once a key is bound the rest of the batch is ignored.
                if (b == 0xE0 || (b & 0x80) || !model.waiting_for_key()) continue;
                if (b == scan_esc && !grey) model.stop_waiting();
                else model.bind_key((b & 0x7F) | (grey ? grey_key : 0));
            }
            if (pad_button >= 0 && model.waiting_for_key()) model.bind_button(pad_button);
            // Reading the buttons afresh keeps the one just bound from also counting as a menu
            // press in button_action below.
            if (!model.waiting_for_key()) keys_ = MenuKeys{}, buttons_ = ForwardingHost::joystick_buttons();
            bytes.clear();
        }
        for (std::uint8_t b : bytes) actions.push_back(keys_.action(b));
        actions.push_back(model.waiting_for_key() ? MenuAction::none : button_action());
        // The mouse: the item under the pointer is chosen, a click selects it.
        std::uint16_t buttons = 0, x = 0, y = 0;
        ForwardingHost::mouse_status(buttons, x, y);
        const int line = menu_line_at(model, y);
        // The pointer chooses a line only when it moves; at rest it would undo each move made with
        // the keys. A last y of 0xFFFF does not count as a place to have moved from.
        if (y != mouse_y_ && mouse_y_ != 0xFFFF && line >= 0) model.point_at(line);
        if ((buttons & 1) && !mouse_down_ && line >= 0) {
            model.point_at(line);
            actions.push_back(MenuAction::select);
        }
        mouse_y_ = y;
        mouse_down_ = buttons & 1;
        for (MenuAction a : actions) {
            if (a == MenuAction::none) continue;
            MenuOutcome outcome = model.act(a);
            // Heard as the setting now is: turning the sound on is heard, turning it off is not.
            if (sounds_) sounds_->settings(model.options().sound, model.options().volume);
            cue(a == MenuAction::select ? FrontDoorSounds::Cue::choose
                : a == MenuAction::back ? FrontDoorSounds::Cue::back
                                        : FrontDoorSounds::Cue::move);
            if (outcome != MenuOutcome::stay) {
                // This return skips wait_frame, so the frame whose keys were used is counted here;
                // otherwise the script would be asked for the same frame again.
                ++timeline_;
                return outcome;
            }
        }
        draw_menu(model, backdrop_, *picture_);
        show_picture(*picture_);
        if (script_over()) return MenuOutcome::quit;
        wait_frame();
    }
}

AfterRace FrontDoorHost::page(const std::string& title, const std::vector<std::string>& lines) {
    in_race_ = false;
    draw_message(title, lines, "ENTER  MENU", backdrop_, *picture_);
    for (;;) {
        std::vector<std::uint8_t> bytes;
        take_keys(0, bytes);
        if (stop_signal_caught() || (window_ && window_->take_close_request())) return AfterRace::quit;
        MenuAction button = button_action();
        bool done = button == MenuAction::select || button == MenuAction::back;
        for (std::uint8_t b : bytes) {
            // Each byte goes through keys_ even when done is already set, so its state follows the
            // whole batch.
            MenuAction a = keys_.action(b);
            done = done || a == MenuAction::select || a == MenuAction::back;
        }
        if (done) {
            cue(FrontDoorSounds::Cue::back);
            ++timeline_;
            return AfterRace::menu;
        }
        show_picture(*picture_);
        if (script_over()) return AfterRace::quit;
        wait_frame();
    }
}

// --- a race ------------------------------------------------------------------

void FrontDoorHost::race_starting(const KeyBindings& bindings, bool ends_by_itself, bool countdown) {
    // Clears what the last race left behind. tick_held_ is not reset, so the game's clock does not
    // jump between races. The window is given a pointer to bindings_, this object's own copy,
    // which race_over takes back.
    in_race_ = true;
    bindings_ = bindings;
    if (window_) window_->bind_controls(&bindings_);
    ends_by_itself_ = ends_by_itself;
    countdown_ = countdown;
    counted_down_ = false;
    esc_due_ = esc_sent_ = false;
    std::memset(drop_break_, 0, sizeof drop_break_);
    grey_ = false;
    after_hold_.clear();
    pending_.clear();
    hold_ = Hold::none;
    after_ = AfterRace::menu;
    chosen_ = false;
    race_frames_ = 0;
    // No picture yet: hold_race shows nothing until a mode 0x13 frame has come.
    last_screen_ = Screen{nullptr, nullptr, 0x03};
}

void FrontDoorHost::race_over() {
    // A second call must not add the race to timeline_ again.
    if (!in_race_) return;
    in_race_ = false;
    if (window_) window_->bind_controls(nullptr);
    // Moves past the last script frame the race asked for. With timeline_ at 100 and Esc sent at
    // race frame 50, frame 150 was the last one used and the menu goes on at 151.
    timeline_ += esc_sent_ ? esc_at_ + 1 : race_frames_;
}

// The subtraction wraps at 16 bits, so differences between two readings stay right: 5 less 10 held
// reads 65531.
std::uint16_t FrontDoorHost::tick_now() { return static_cast<std::uint16_t>(ForwardingHost::tick_now() - tick_held_); }

void FrontDoorHost::show(const Screen& screen, bool frame) {
    if (frame && screen.mode == 0x13) {
        // The backdrop is a copy, for the menus to draw on after the race. last_screen_ keeps only
        // the pointers, so the game's pixels must stay in place while a hold shows them again.
        std::memcpy(backdrop_.pixels, screen.pixels, sizeof backdrop_.pixels);
        std::memcpy(backdrop_.dac, screen.dac, sizeof backdrop_.dac);
        backdrop_.have = true;
        last_screen_ = screen;
    }
    ForwardingHost::show(screen, frame);
}

// Fills keys with what the game may see for its next frame. The order matters: first the countdown
// and the keys kept during it, then this frame's bytes, and last the Esc that ends the race.
void FrontDoorHost::service(unsigned long long frames_shown, std::vector<std::uint8_t>& keys) {
    if (!in_race_) {
        ForwardingHost::service(timeline_, keys);
        return;
    }
    race_frames_ = frames_shown;
    // Waits for the first frame, so that there is a picture to count down over.
    if (frames_shown >= 1 && !counted_down_) {
        counted_down_ = true;
        if (countdown_ && !esc_due_) hold_race(Hold::countdown);
        keys.insert(keys.end(), after_hold_.begin(), after_hold_.end());
        after_hold_.clear();
    }
    std::vector<std::uint8_t> bytes;
    if (esc_sent_) {
        // The game is ending: the frame after Esc takes nothing more of the script.
        take_keys(esc_at_, bytes);
        return;
    }
    take_keys(frames_shown, bytes);
    if (!esc_sent_ && (stop_signal_caught() || (window_ && window_->take_close_request()))) {
        after_ = AfterRace::quit;
        chosen_ = true;
        esc_due_ = true;
        bytes.clear();
    }
    // The bytes queue in a member because race_byte may start a hold in the middle of a batch, and
    // hold_race then takes the rest of them itself.
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    while (!pending_.empty()) {
        std::uint8_t b = pending_.front();
        pending_.pop_front();
        race_byte(b, keys);
    }
    if (!esc_due_ && !ends_by_itself_ && script_over()) {
        // Headless, the script said all it had to: the race ends as Quit would.
        after_ = AfterRace::quit;
        chosen_ = true;
        esc_due_ = true;
    }
    if (esc_due_ && !esc_sent_) {
        keys.push_back(scan_esc);
        esc_sent_ = true;
        esc_at_ = frames_shown;
    }
}

// Handles one byte of a race. A key the front door takes is marked in drop_break_, so that its
// repeats and its release are kept from the game, which never saw the press. Up as a grey key
// comes as E0 48: the first call only sets grey_, the second builds the key.
void FrontDoorHost::race_byte(std::uint8_t b, std::vector<std::uint8_t>& keys) {
    const bool grey = grey_;
    grey_ = b == 0xE0;
    if (b == 0xE0) return;   // sent with the byte it comes before
    const KeyCode key = (b & 0x7F) | (grey ? grey_key : 0);
    auto pass = [&] { map_race_key(bindings_, key, (b & 0x80) != 0, keys); };
    if (b & 0x80) {
        if (drop_break_[key]) drop_break_[key] = false;
        else pass();
        return;
    }
    if (drop_break_[key]) return;   // the key the front door took, repeating
    const Control c = bindings_.control_of_key(key);
    if (!esc_sent_ && (c == Control::menu || c == Control::pause)) {
        // Marked before the hold starts, since the release may come during it and hold_byte has to
        // find the mark.
        drop_break_[key] = true;
        hold_race(c == Control::menu ? Hold::pause_menu : Hold::paused);
        keys.insert(keys.end(), after_hold_.begin(), after_hold_.end());
        after_hold_.clear();
        return;
    }
    pass();
}

// The counterpart of race_byte while a hold is on: a byte works the hold, is kept in after_hold_
// for the game, or is dropped.
void FrontDoorHost::hold_byte(std::uint8_t b) {
    const bool grey = grey_;
    grey_ = b == 0xE0;
    // Called before the prefix is turned away, so that keys_ sees E0 as well.
    MenuAction a = keys_.action(b);
    if (b == 0xE0) return;
    const KeyCode key = (b & 0x7F) | (grey ? grey_key : 0);
    auto later = [&] { map_race_key(bindings_, key, (b & 0x80) != 0, after_hold_); };
    if (b & 0x80) {
        // A release the game may be waiting for goes in after the hold.
        if (drop_break_[key]) drop_break_[key] = false;
        else later();
        return;
    }
    if (drop_break_[key]) return;   // held since before: a repeat
    const Control c = bindings_.control_of_key(key);
    if (hold_ == Hold::countdown) {
        // Keys pressed to be ready go in when the clock starts.
        if (c != Control::menu && c != Control::pause) later();
        return;
    }
    // The mark lasts beyond the hold: a key still down when the race goes on does nothing until it
    // is released and pressed again.
    drop_break_[key] = true;   // the front door's key: the game never sees it
    if (hold_ == Hold::paused) {
        if (c == Control::pause) hold_ = Hold::none;
        else if (c == Control::menu) hold_ = Hold::pause_menu, hold_selected_ = 0;
        return;
    }
    // The race's own pause and menu keys close the pause menu, whatever keys_ made of them.
    if (c == Control::pause || c == Control::menu) a = MenuAction::back;
    pause_menu_action(a);
}

void FrontDoorHost::pause_menu_action(MenuAction a) {
    if (a == MenuAction::up || a == MenuAction::down) cue(FrontDoorSounds::Cue::move);
    if (a == MenuAction::select) cue(FrontDoorSounds::Cue::choose);
    const int items = static_cast<int>(pause_items().size());
    // Wraps at both ends. With 4 items, up from 0 gives (0 + 3) % 4 = 3, QUIT, and down from 3
    // gives 0.
    if (a == MenuAction::up) hold_selected_ = (hold_selected_ + items - 1) % items;
    if (a == MenuAction::down) hold_selected_ = (hold_selected_ + 1) % items;
    if (a == MenuAction::back) hold_ = Hold::none;
    if (a != MenuAction::select) return;
    hold_ = Hold::none;
    if (hold_selected_ == pause_resume) return;
    chosen_ = true;
    after_ = hold_selected_ == pause_restart ? AfterRace::restart
             : hold_selected_ == pause_menu  ? AfterRace::menu
                                             : AfterRace::quit;
    // The Esc itself is sent by service, once the hold has returned.
    esc_due_ = true;
}

void FrontDoorHost::cue(FrontDoorSounds::Cue c) {
    if (sounds_) sounds_->cue(c);
}

// Runs a hold from start to end while the game waits inside its service call. Each round handles
// the waiting bytes, shows the last game picture for the overlay to draw on, waits a frame and
// takes new keys. It ends when hold_ becomes none, the count runs out, the script is over or the
// program is told to stop.
void FrontDoorHost::hold_race(Hold hold) {
    hold_ = hold;
    hold_selected_ = 0;
    keys_ = MenuKeys{};
    const std::uint16_t start = ForwardingHost::tick_now();
    if (sounds_ && hold != Hold::countdown) sounds_->pause(true);
    for (int frames = 0;; ++frames) {
        // The bytes that came with the one that began the hold, then each frame's.
        while (hold_ != Hold::none && !pending_.empty()) {
            std::uint8_t b = pending_.front();
            pending_.pop_front();
            hold_byte(b);
        }
        if (hold_ == Hold::pause_menu) pause_menu_action(button_action());
        if (hold_ == Hold::none) break;
        if (hold_ == Hold::countdown) {
            // Frames 0 to 17 show 3, 18 to 35 show 2, 36 to 53 show 1, and frame 54 starts the
            // race.
            const int left = 3 - frames / countdown_frames;
            if (left <= 0) {
                cue(FrontDoorSounds::Cue::go);
                break;
            }
            if (frames % countdown_frames == 0) cue(FrontDoorSounds::Cue::count);
            hold_title_ = std::to_string(left);
        } else {
            hold_title_ = "PAUSED";
        }
        if (last_screen_.pixels) ForwardingHost::show(last_screen_, false);
        // A countdown is left to finish, as it ends without any key.
        if (hold_ != Hold::countdown && script_over()) {   // headless, with nothing more to say
            after_ = AfterRace::quit;
            chosen_ = true;
            esc_due_ = true;
            break;
        }
        wait_frame();
        std::vector<std::uint8_t> bytes;
        // race_frames_ stands still here, but wait_frame moves timeline_ on, so the script goes on
        // through the hold frame by frame.
        take_keys(race_frames_, bytes);
        if (stop_signal_caught() || (window_ && window_->take_close_request())) {
            after_ = AfterRace::quit;
            chosen_ = true;
            esc_due_ = true;
            break;
        }
        pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    }
    // Tests the argument, not hold_, which may have changed since, so that each pause(true) above
    // gets its pause(false).
    if (sounds_ && hold != Hold::countdown) sounds_->pause(false);
    hold_ = Hold::none;
    // Adds the length of the hold to what tick_now takes off. A hold from tick 1000 to 1090 adds
    // 90, and the game reads 1000 again, as if no time had passed.
    tick_held_ = static_cast<std::uint16_t>(tick_held_ + (ForwardingHost::tick_now() - start));
    // Shown once more now that hold_ is none, so the overlay's text is gone at once.
    if (last_screen_.pixels) ForwardingHost::show(last_screen_, false);
}
