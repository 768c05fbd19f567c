// The front door (--menu): the host around the game that shows the title
// and menu before a race, a countdown, a pause and a pause menu during one,
// and the results after it, in one window for the whole session. It wraps
// the host chain (scripted keys over the window or the headless host) and
// is lent to the machine of each race, which is started fresh for it
// exactly as a new process would start it.
//
// Nothing of it reaches the game: a pause or a menu holds the game inside
// one service point, and the tick the game reads leaves out the time held,
// so the game sees no time pass; the keys pressed meanwhile are dropped but
// for their releases, which arrive after it. The keys bound to the controls
// (key_bindings.h; W/A/S/D and the cursor keys unless rebound) send the
// cursor keys' bytes. A demo of a paused, remapped race replays as any other.
//
// One timeline of frames runs through the session for a key script: a
// frame for each picture of the menu; a race's frame 1 is the frame after
// the one Race (or Restart) was chosen at, and its later frames follow the
// countdown's 54 and every frame held by a pause; the menu after a race
// goes on from its last frame. A headless front door whose script has
// nothing more to say quits rather than wait for ever.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/menu/front_door_sounds.h"
#include "platform/host/menu/key_bindings.h"
#include "platform/host/menu/menu_keys.h"
#include "platform/host/menu/menu_model.h"
#include "platform/host/menu/menu_picture.h"
#include "platform/host/present/frame_hook.h"
#include "platform/host/run/forwarding_host.h"

class ScriptedKeys;
class WindowSettings;

// What ends a race from the front door's side, or what the page after it chose.
enum class AfterRace { menu, restart, quit };

class FrontDoorHost : public ForwardingHost {
public:
    // chain: the run's hosts; script: the scripted keys in it; window: the
    // window's settings (null headless).
    FrontDoorHost(std::unique_ptr<Host> chain, ScriptedKeys* script, WindowSettings* window, bool headless);
    ~FrontDoorHost() override;

    // --- between races: the front door drives the hosts itself ---
    // The menu until Race or Quit.
    MenuOutcome menu(MenuModel& model);
    // A page of lines (the results, a message) until a key: menu or quit.
    AfterRace page(const std::string& title, const std::vector<std::string>& lines);
    // The view options the menu chose go to the window.
    void apply_view(const Options& options);
    // Whether the window is fullscreen now (false headless).
    bool window_fullscreen() const;
    // Where the countdown, the menus and a pause are heard (null: nowhere).
    void set_sounds(FrontDoorSounds* sounds) { sounds_ = sounds; }

    // --- a race ---
    // Before the machine starts: a countdown at its first frame, nothing
    // held. ends_by_itself: the race has a last lap; without one, a
    // headless race ends where its script does.
    void race_starting(const KeyBindings& bindings, bool ends_by_itself, bool countdown = true);
    // Ends the race as Esc would (the last lap of --laps): Esc goes to the
    // game at the next service point, not to the pause menu.
    void end_race() { esc_due_ = true; }
    // The machine is off: the timeline goes on from the race's last frame.
    void race_over();
    // What the pause menu chose, once the race is over (menu when the game
    // ended otherwise).
    AfterRace after_race() const { return after_; }
    // The pause menu (or a signal, or closing the window) ended the race,
    // not the game's own Esc or the last lap.
    bool chosen_in_race() const { return chosen_; }
    // The hook that draws the countdown, the pause and its menu over the
    // race's picture: added last, over the extras.
    std::unique_ptr<FrameHook> overlay();

    void service(unsigned long long frames_shown, std::vector<std::uint8_t>& keys) override;
    std::uint16_t tick_now() override;
    void show(const Screen& screen, bool frame) override;

    // What the overlay draws now.
    enum class Hold { none, countdown, paused, pause_menu };
    Hold hold() const { return hold_; }
    const std::string& hold_title() const { return hold_title_; }
    int hold_selected() const { return hold_selected_; }
    static const std::vector<std::string>& pause_items();

private:
    // One frame of the front door's own: a tick passes on the host's
    // clock, and the timeline moves on.
    void wait_frame();
    // The bytes due now on the timeline, with the window's pause press as P.
    void take_keys(unsigned long long race_frames, std::vector<std::uint8_t>& bytes);
    bool script_over() const;
    void show_picture(const MenuPicture& picture);
    // Holds the race at this service point until the countdown, pause or
    // pause menu is over.
    void hold_race(Hold hold);
    // A byte the game would receive, unless it begins a hold.
    void race_byte(std::uint8_t byte, std::vector<std::uint8_t>& keys);
    // A byte during a hold.
    void hold_byte(std::uint8_t byte);
    void pause_menu_action(MenuAction action);
    void cue(FrontDoorSounds::Cue cue);
    // The gamepad's first two buttons, pressed since the last look: select and back.
    MenuAction button_action();

    ScriptedKeys* script_;
    WindowSettings* window_;
    bool headless_;
    unsigned long long timeline_ = 0;   // frames before this race (or the frame of a menu)
    unsigned long long race_frames_ = 0;
    MenuKeys keys_;
    KeyBindings bindings_;   // the race's
    bool bind_grey_ = false;   // the Controls page's last byte was E0
    FrontDoorSounds* sounds_ = nullptr;
    std::uint8_t buttons_ = 0xF0;
    std::uint16_t mouse_y_ = 0xFFFF;
    bool mouse_down_ = false;

    // The race.
    bool in_race_ = false, counted_down_ = false, countdown_ = true;
    bool ends_by_itself_ = false;
    bool esc_due_ = false, esc_sent_ = false;
    unsigned long long esc_at_ = 0;   // the frame after which Esc went in
    bool drop_break_[256] = {};   // a key whose press the front door took (128 up: after E0)
    bool grey_ = false;
    std::vector<std::uint8_t> after_hold_;   // bytes that wait for the end of the hold
    std::deque<std::uint8_t> pending_;   // bytes received, not yet looked at
    Hold hold_ = Hold::none;
    std::string hold_title_;
    int hold_selected_ = 0;
    AfterRace after_ = AfterRace::menu;
    bool chosen_ = false;
    std::uint16_t tick_held_ = 0;   // ticks the game did not see pass
    MenuBackdrop backdrop_;
    Screen last_screen_{nullptr, nullptr, 0x03};
    std::unique_ptr<MenuPicture> picture_;
};
