#include "platform/host/sdl/host_sdl.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/host/files/screenshot.h"
#include "platform/host/menu/key_bindings.h"
#include "platform/host/present/fps_overlay.h"
#include "platform/host/present/key_pacing.h"
#include "platform/host/present/smooth_pacing.h"
#include "platform/host/present/window_failure.h"
#include "platform/host/present/window_settings.h"
#include "platform/host/run/stop_signals.h"
#include "platform/host/sdl/sdl_devices.h"
#include "platform/host/sdl/sdl_keys.h"
#include "platform/host/sdl/sdl_presenter.h"
#include "platform/host/sdl/x11_lost_display.h"
#include "platform/pc/pit_clock.h"

namespace {

// Only drivers that show a picture, unless SDL_VIDEODRIVER names one: SDL
// would otherwise fall back to drawing nowhere, and a window nobody sees
// could wait for a key forever. Wayland is left out where it cannot
// connect, so libwayland has nothing to complain about on stderr.
bool choose_video_drivers() {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (asked && *asked) return true;
    bool wayland_possible = SDL_getenv("WAYLAND_DISPLAY") || SDL_getenv("XDG_RUNTIME_DIR");
    std::string list;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        std::string name = SDL_GetVideoDriver(i);
        if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
        if (name == "wayland" && !wayland_possible) continue;
        list += (list.empty() ? "" : ",") + name;
    }
    if (list.empty()) return false;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, list.c_str());
    return true;
}

// SDL is shut down after everything made with it is gone.
struct SdlSession {
    SdlSession() = default;
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;
    ~SdlSession() { SDL_Quit(); }
};

class SdlHost : public Host, public WindowSettings {
public:
    explicit SdlHost(const FrameHooks& hooks) : presenter_(&hooks) {}
    bool open(const Options& options, std::string& error);

    void service(unsigned long long frames_shown, std::vector<std::uint8_t>& keys) override;
    std::uint16_t tick_now() override { return clock_.tick(SDL_GetPerformanceCounter()); }
    void wait_tick() override;
    void timer_divisor_changed(std::uint32_t divisor) override {
        clock_.set_divisor(divisor, SDL_GetPerformanceCounter());
        divisor_ = divisor == 0 ? 65536 : divisor;
    }
    void show(const Screen& screen, bool frame) override;
    int finish(int status, const Screen& screen) override;

    std::uint8_t joystick_buttons() override { return game_port_.buttons(); }
    void joystick_axes(std::uint16_t out[4]) override { game_port_.axes(out); }
    void mouse_status(std::uint16_t& buttons, std::uint16_t& x, std::uint16_t& y) override {
        mouse_.status(presenter_, buttons, x, y);
    }
    void mouse_motion(std::int16_t& dx, std::int16_t& dy) override { mouse_.motion(dx, dy); }

    void apply_view(const Options& options) override;
    bool take_pause_press() override { return std::exchange(pause_pressed_, false); }
    bool take_close_request() override { return std::exchange(close_requested_, false); }
    void bind_controls(const KeyBindings* bindings) override {
        bound_ = bindings != nullptr;
        if (bindings) bindings_ = *bindings;
    }
    int take_pad_button() override { return std::exchange(pad_pressed_, -1); }
    void window_state(bool& fullscreen, std::string& size) const override {
        fullscreen = presenter_.fullscreen();
        size = presenter_.resized_to();
    }

private:
    // Events that mean the same while the game runs and after it ended.
    void window_event(const SDL_Event& event);
    void key_event(const SDL_KeyboardEvent& key);
    void run_hotkey(WindowHotkey hotkey);
    void keyboard_sends();
    // --smooth: a frame between the game's, at the display's rate.
    void present_between(std::uint64_t now);
    // --show-fps: the counts so far in the corner.
    void count_shown(std::uint64_t now);

    SdlSession session_;   // declared first: gone last
    SdlPresenter presenter_;
    SdlGamePort game_port_;
    SdlMouse mouse_;
    SdlKeyboard keyboard_;
    KeyPacing pacing_;
    std::vector<std::uint8_t> bytes_;   // made by an event, on their way to pacing_
    std::string start_dir_;   // where the game was started: screenshots go there
    PitClock clock_{1, 0};
    std::uint32_t divisor_ = 65536;

    bool smooth_ = false, show_fps_ = false;
    bool race_shown_ = false;   // the picture is a game frame: the counter goes over it
    SmoothPacing pacing_between_{1, 60.0};
    RateCounter shown_rate_{1}, game_rate_{1};
    bool pause_pressed_ = false, close_requested_ = false;   // for the front door
    bool bound_ = false;   // a race from the menu: its controller buttons as bound
    KeyBindings bindings_;
    int pad_pressed_ = -1;
};

void SdlHost::apply_view(const Options& options) {
    smooth_ = options.smooth;
    show_fps_ = options.show_fps;
    if (!show_fps_) presenter_.set_corner_text("");
    presenter_.set_between(1.0);
    // Alt+Enter may have changed it since: the window says what it is.
    bool full = (SDL_GetWindowFlags(presenter_.window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (options.fullscreen != full) presenter_.toggle_fullscreen();
}

bool SdlHost::open(const Options& options, std::string& error) {
    start_dir_ = options.start_dir;
    if (!choose_video_drivers()) {
        error = "cannot open a window: SDL has no video driver that shows one";
        return false;
    }
    // SIGINT and SIGTERM are the game's own (stop_signals.h), not SDL_QUIT.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = no_display_message(SDL_getenv("DISPLAY"), SDL_getenv("WAYLAND_DISPLAY"), SDL_GetError());
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) report_lost_x11_connection();
    // Without a controller the game still runs; the devices read as absent.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (!presenter_.open(options, error)) return false;
    // Keys are keys here, not text: no input method may take them.
    SDL_StopTextInput();

    clock_ = PitClock(SDL_GetPerformanceFrequency(), SDL_GetPerformanceCounter());
    smooth_ = options.smooth;
    // The device screens are no race: no counter over them.
    show_fps_ = options.show_fps && !options.devices;
    // The display's rate, where it says one: a frame limiter keeps to it
    // (a wait for the refresh could hold up the tick).
    double refresh = 60.0;
    SDL_DisplayMode mode;
    int display = presenter_.display_index();
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        refresh = mode.refresh_rate;
    pacing_between_ = SmoothPacing(SDL_GetPerformanceFrequency(), refresh);
    shown_rate_ = game_rate_ = RateCounter(SDL_GetPerformanceFrequency());
    count_shown(SDL_GetPerformanceCounter());
    presenter_.present();
    return true;
}

// Game frames and console text alike are shown at once; with --smooth a
// game frame starts where the last one was, and the frames between move on
// to it over the next tick.
void SdlHost::show(const Screen& screen, bool frame) {
    std::uint64_t now = SDL_GetPerformanceCounter();
    race_shown_ = frame && screen.mode == 0x13;
    if (frame) {
        game_rate_.count(now);
        double period = static_cast<double>(clock_.counter_hz()) * divisor_ / PitClock::input_hz;
        pacing_between_.game_frame(now, period);
        if (smooth_) presenter_.set_between(pacing_between_.between(now));
    }
    count_shown(now);
    presenter_.show(screen);
    if (smooth_) pacing_between_.presented(now);
}

void SdlHost::present_between(std::uint64_t now) {
    presenter_.set_between(pacing_between_.between(now));
    count_shown(now);
    presenter_.present();
    pacing_between_.presented(now);
}

void SdlHost::count_shown(std::uint64_t now) {
    if (!show_fps_) return;
    shown_rate_.count(now);
    presenter_.set_corner_text(race_shown_ ? fps_text(shown_rate_.rate(now), game_rate_.rate(now)) : "");
}

// --- the keyboard ----------------------------------------------------------

void SdlHost::service(unsigned long long frames_shown, std::vector<std::uint8_t>& keys) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            // Closing the window is Esc: the game ends its own way.
            close_requested_ = true;
            bytes_ = {0x01, 0x81};
            keyboard_sends();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: key_event(event.key); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            if (event.type == SDL_CONTROLLERBUTTONDOWN && game_port_.button_pressed(event))
                pad_pressed_ = event.cbutton.button;
            if (bound_) {
                if (game_port_.bound_input(event, bindings_, bytes_)) pause_pressed_ = true;
            } else {
                if (event.type == SDL_CONTROLLERBUTTONDOWN && event.cbutton.button == SDL_CONTROLLER_BUTTON_START)
                    pause_pressed_ = true;
                game_port_.controller_input(event, bytes_);
            }
            keyboard_sends();
            break;
        case SDL_MOUSEMOTION: mouse_.moved(event.motion); break;
        default: window_event(event); break;
        }
    }
    pacing_.release(frames_shown, SDL_GetTicks64(), keys);
}

void SdlHost::key_event(const SDL_KeyboardEvent& key) {
    // The Pause key sends the game nothing (as ever); the front door reads it.
    if (key.type == SDL_KEYDOWN && !key.repeat && key.keysym.scancode == SDL_SCANCODE_PAUSE) pause_pressed_ = true;
    KeyBytes k = keyboard_.translate(key);
    if (k.hotkey != WindowHotkey::none) run_hotkey(k.hotkey);
    if (k.count > 0) pacing_.push(k.bytes, static_cast<std::size_t>(k.count));
}

// The bytes an event made go to the pacing, in order.
void SdlHost::keyboard_sends() {
    if (!bytes_.empty()) pacing_.push(bytes_.data(), bytes_.size());
    bytes_.clear();
}

void SdlHost::run_hotkey(WindowHotkey hotkey) {
    if (hotkey == WindowHotkey::toggle_fullscreen) {
        presenter_.toggle_fullscreen();
    } else if (hotkey == WindowHotkey::screenshot) {
        // Standard output, not the console: the console would draw on the screen.
        std::string error;
        std::string path =
            take_screenshot(presenter_.shown(), presenter_.picture(), screenshot_dirs(start_dir_), error);
        if (path.empty()) std::fprintf(stderr, "hoverpad: %s\n", error.c_str());
        else console_host_line("screenshot: " + path);
    }
}

// Window, renderer and device events.
void SdlHost::window_event(const SDL_Event& event) {
    presenter_.event(event);
    // The controller's events stop with the focus: let go of its keys.
    bool focus_lost = event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST;
    if (focus_lost) game_port_.release_keys(bytes_);
    game_port_.device_change(event, bytes_);
    keyboard_sends();
}

// --- the tick --------------------------------------------------------------

// Sleeps until the next tick is due; with --smooth, until the next frame
// between is due when that comes first, and shows it.
void SdlHost::wait_tick() {
    std::uint64_t now = SDL_GetPerformanceCounter();
    std::uint64_t wait = clock_.until_next_tick(now);
    if (wait == 0) return;
    const bool between = smooth_ && pacing_between_.until_next_present(now) < wait;
    if (between) wait = pacing_between_.until_next_present(now);
    std::uint64_t ms = (wait * 1000 + clock_.counter_hz() - 1) / clock_.counter_hz();
    if (wait > 0) SDL_Delay(static_cast<Uint32>(std::max<std::uint64_t>(ms, 1)));
    if (between) present_between(SDL_GetPerformanceCounter());
}

// --- the end ---------------------------------------------------------------

// A run that ends in mode 13h failed to load: its message stays on the
// screen until a key is pressed or the window is closed.
int SdlHost::finish(int status, const Screen& screen) {
    if (screen.mode != 0x13) return status;
    presenter_.set_corner_text("");   // the message alone
    presenter_.show(screen);
    Uint32 since = SDL_GetTicks();
    for (;;) {
        if (stop_signal_caught()) return status;
        SDL_Event event;
        if (!SDL_WaitEventTimeout(&event, 250)) continue;
        switch (event.type) {
        case SDL_QUIT: return status;
        case SDL_KEYDOWN: {
            KeyBytes k = keyboard_.translate(event.key);
            if (k.hotkey != WindowHotkey::none) {
                run_hotkey(k.hotkey);
                break;
            }
            // A key pressed before the end was for the game, not for this.
            if (!event.key.repeat && SDL_TICKS_PASSED(event.key.timestamp, since)) return status;
            break;
        }
        case SDL_KEYUP: keyboard_.translate(event.key); break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (game_port_.button_pressed(event)) return status;
            break;
        default: window_event(event); break;
        }
    }
}

}   // namespace

std::unique_ptr<Host> make_sdl_host(const Options& options, const FrameHooks& hooks, std::string& error) {
    auto host = std::make_unique<SdlHost>(hooks);
    if (!host->open(options, error)) return nullptr;
    return host;
}
