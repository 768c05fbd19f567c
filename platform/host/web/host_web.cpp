#include "platform/host/web/host_web.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/host/headless/host_headless.h"
#include "platform/host/menu/key_bindings.h"
#include "platform/host/present/fps_overlay.h"
#include "platform/host/present/key_pacing.h"
#include "platform/host/present/shown_picture.h"
#include "platform/host/present/smooth_pacing.h"
#include "platform/host/present/window_layout.h"
#include "platform/host/present/window_settings.h"
#include "platform/host/web/web_gamepad.h"
#include "platform/host/web/web_keys.h"
#include "platform/pc/pit_clock.h"

// The page's side: it draws, it says the canvas's size and when a run is to
// stop, and it wakes the run at its next animation frame.
EM_JS(void, web_show, (const std::uint8_t* pixels, int width, int height, const std::uint8_t* dac, int mode, int frame),
      {
          Module.hoverpadShow(HEAPU8.subarray(pixels, pixels + width * height), width, height,
                              HEAPU8.subarray(dac, dac + 768), mode, frame);
      });
EM_JS(void, web_canvas_size, (int* out), {
    var size = Module.hoverpadCanvasSize ? Module.hoverpadCanvasSize() : [ 1280, 800 ];
    HEAP32[out >> 2] = size[0];
    HEAP32[(out >> 2) + 1] = size[1];
});
EM_JS(int, web_resized, (), {
    var resized = Module.hoverpadResized ? 1 : 0;
    Module.hoverpadResized = false;
    return resized;
});
EM_JS(int, web_paused, (), { return Module.hoverpadPaused ? 1 : 0; });
// The front door's View page asks for fullscreen, or for none.
EM_JS(void, web_fullscreen, (int on), {
    if (Module.hoverpadFullscreen) Module.hoverpadFullscreen(!!on);
});
EM_JS(int, web_is_fullscreen, (), { return document.fullscreenElement ? 1 : 0; });
EM_JS(int, web_stop_asked, (), { return Module.hoverpadStopAsked ? 1 : 0; });
// Asleep for ms, or until the browser's next animation frame when asked
// for one (then 1): the page draws at the display's rate.
EM_ASYNC_JS(int, web_wait, (double ms, int animation), {
    return await new Promise(function(resolve) {
        var timer = setTimeout(
            function() { resolve(0); }, ms);
        if (animation)
            requestAnimationFrame(function() {
                clearTimeout(timer);
                resolve(1);
            });
    });
});
// The first gamepad the page sees: connected, its pressed buttons as a mask,
// and its first four axes.
EM_JS(void, web_gamepad, (double* out), {
    out >>= 3;
    HEAPF64[out] = 0;
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    for (var i = 0; i < pads.length; ++i) {
        var p = pads[i];
        if (!p || !p.connected) continue;
        var mask = 0;
        for (var b = 0; b < p.buttons.length && b < 32; ++b)
            if (p.buttons[b].pressed) mask |= 1 << b;
        HEAPF64[out] = 1;
        HEAPF64[out + 1] = mask >>> 0;
        for (var a = 0; a < 4; ++a) HEAPF64[out + 2 + a] = a < p.axes.length ? p.axes[a] : 0;
        return;
    }
});

namespace {

// The browser's file system starts with a umask of 0777, and the files a run
// writes would be unreadable to the page: a umask as a shell would have it,
// before main opens any.
const mode_t shell_umask = umask(022);

std::uint64_t now_us() { return static_cast<std::uint64_t>(emscripten_get_now() * 1000.0); }

// The page started another run: this one ends here, unseen.
void stop_if_asked() {
    if (web_stop_asked()) std::exit(0);
}

class WebHost;
WebHost* the_host = nullptr;   // where the page's key events go, while there is one
bool square_pixels = false, integer_scale = false;   // the run's layout, for hoverpad_layout

class WebHost : public Host, public WindowSettings {
public:
    WebHost(const Options& options, const FrameHooks& hooks)
        : virtual_(options.headless),
          smooth_(options.smooth && !options.headless),
          show_fps_(options.show_fps && !options.headless),
          hooks_(hooks),
          clock_(1000000, now_us()) {
        the_host = this;
        count_shown(now_us());
    }
    ~WebHost() override { the_host = nullptr; }

    // A key event of the page; a run on the virtual clock takes its script's keys only.
    void key(const char* code, bool down) {
        if (virtual_) return;
        WebKeyBytes k = web_key_bytes(code, down);
        pacing_.push(k.bytes, static_cast<std::size_t>(k.count));
    }

    // The pointer over the canvas (in the canvas's pixels) and its buttons;
    // a press is kept until the machine has read it, however short it was.
    void pointer(int x, int y, int buttons) {
        if (virtual_) return;
        pointer_x_ = x;
        pointer_y_ = y;
        pointer_buttons_ = buttons;
        pressed_ |= buttons;
    }

    // The page's Pause (its key, its button) in a run with the front door.
    void pause_press() { pause_pressed_ = true; }

    void service(unsigned long long frames_shown, std::vector<std::uint8_t>& keys) override {
        if (virtual_) return;
        poll_gamepad();
        pacing_.release(frames_shown, now_us() / 1000, keys);
    }

    std::uint16_t tick_now() override { return virtual_ ? bare_.tick_now() : clock_.tick(now_us()); }

    // Asleep until the next tick is due; the page's events run meanwhile.
    // With --smooth the wait ends at each animation frame to show the
    // picture between game frames; else a canvas of a new size (a wider
    // view) has its picture composed again after the wait.
    void wait_tick() override {
        if (virtual_) {
            bare_.wait_tick();
            return;
        }
        // Paused on the page: no tick goes by for the game, no frame is made.
        while (web_paused()) {
            stop_if_asked();
            web_wait(50.0, 0);
        }
        if (!smooth_) {
            stop_if_asked();
            double ms = static_cast<double>(clock_.until_next_tick(now_us())) / 1000.0;
            emscripten_sleep(static_cast<unsigned>(std::ceil(ms)));
            if (web_resized()) present(now_us(), false);
            return;
        }
        for (;;) {
            stop_if_asked();
            double ms = static_cast<double>(clock_.until_next_tick(now_us())) / 1000.0;
            if (!web_wait(ms, 1)) return;
            present(now_us(), true);
            if (clock_.until_next_tick(now_us()) == 0) return;
        }
    }

    void timer_divisor_changed(std::uint32_t divisor) override {
        if (virtual_) return;
        clock_.set_divisor(divisor, now_us());
        divisor_ = divisor == 0 ? 65536 : divisor;
    }

    void show(const Screen& screen, bool frame) override {
        mode_ = screen.mode;
        std::memcpy(pixels_, screen.pixels, sizeof pixels_);
        std::memcpy(dac_, screen.dac, sizeof dac_);
        if (virtual_) {
            // As --dump composes it: the shape of a 16:9 display, the game frame itself.
            Picture picture = hooks_.compose(this->screen(), 1.0, dump_shape);
            web_show(picture.pixels, picture.width, picture.height, &dac_[0][0], mode_, frame);
            // A run on the virtual clock lets the page draw and take events now and then.
            if (emscripten_get_now() - last_yield_ms_ > 30.0) {
                stop_if_asked();
                emscripten_sleep(0);
                last_yield_ms_ = emscripten_get_now();
            }
            return;
        }
        std::uint64_t now = now_us();
        if (frame) {
            game_rate_.count(now);
            pacing_between_.game_frame(now, 1000000.0 * divisor_ / PitClock::input_hz);
        }
        present(now, true);
    }

    int finish(int status, const Screen&) override { return status; }

    std::uint8_t joystick_buttons() override { return gamepad_port_buttons(pad_); }
    void joystick_axes(std::uint16_t out[4]) override { gamepad_port_axes(pad_, out); }

    // The mouse as a driver reports it in mode 13h, over the picture as it
    // was last laid out on the canvas.
    void mouse_status(std::uint16_t& buttons, std::uint16_t& x, std::uint16_t& y) override {
        buttons = static_cast<std::uint16_t>((pointer_buttons_ | pressed_) & 7);
        pressed_ = 0;
        int size[2];
        web_canvas_size(size);
        PictureLayout layout =
            picture_layout(size[0], size[1], square_pixels, integer_scale, 0, picture_width_, picture_height_);
        mouse_on_picture(pointer_x_, pointer_y_, size[0], size[1], size[0], size[1], layout, x, y);
    }

    // --- what the front door changes and asks (window_settings.h) ---
    void apply_view(const Options& options) override {
        if (virtual_) return;
        smooth_ = options.smooth;
        show_fps_ = options.show_fps;
        web_fullscreen(options.fullscreen ? 1 : 0);
    }
    bool take_pause_press() override {
        bool pressed = pause_pressed_;
        pause_pressed_ = false;
        return pressed;
    }
    // A race's bindings choose the gamepad's pause buttons (Start by
    // default); its d-pad, left stick and Back drive as ever.
    void bind_controls(const KeyBindings* bindings) override {
        pause_buttons_ = bindings ? bindings->buttons(Control::pause) : std::vector<int>{sdl_start};
    }
    int take_pad_button() override {
        int button = pad_pressed_;
        pad_pressed_ = -1;
        return button;
    }
    // The page's size is the browser's: only fullscreen is the player's.
    void window_state(bool& fullscreen, std::string& size) const override {
        fullscreen = web_is_fullscreen() != 0;
        size.clear();
    }
    // The page ends a run by starting another one (stop_if_asked), never by closing.
    bool take_close_request() override { return false; }

private:
    Screen screen() const { return Screen{pixels_, dac_, mode_}; }

    // The picture at the canvas's shape, composed by the hooks; a picture
    // like the last one on a canvas of the same size is not drawn again
    // unless it is new (a game frame, a frame between).
    void present(std::uint64_t now, bool fresh) {
        int size[2];
        web_canvas_size(size);
        const Screen shown = screen();
        double between = smooth_ ? pacing_between_.between(now) : 1.0;
        Picture picture = hooks_.compose(shown, between, display_shape(size[0], size[1], square_pixels));
        if (show_fps_ && fresh) count_shown(now);
        if (show_fps_ && shown.mode == 0x13) picture = with_corner_text(picture, corner_text_, with_text_);
        picture_width_ = picture.width;
        picture_height_ = picture.height;
        if (shown_.same(shown, picture, nullptr, size[0], size[1])) return;
        shown_.remember(shown, picture, nullptr, size[0], size[1]);
        web_show(picture.pixels, picture.width, picture.height, &dac_[0][0], mode_, 0);
        if (smooth_) pacing_between_.presented(now);
    }

    void count_shown(std::uint64_t now) {
        if (!show_fps_) return;
        shown_rate_.count(now);
        corner_text_ = fps_text(shown_rate_.rate(now), game_rate_.rate(now));
    }

    void poll_gamepad() {
        double raw[6];
        web_gamepad(raw);
        GamepadState now;
        now.connected = raw[0] != 0;
        if (now.connected) {
            now.buttons = static_cast<std::uint32_t>(raw[1]);
            for (int i = 0; i < 4; ++i) now.axes[i] = gamepad_axis(raw[2 + i]);
        }
        // A button pressed, by SDL's numbering (key_bindings.h), for the
        // front door: the pause's, and the last one for its rebinding.
        const std::uint32_t pressed = now.buttons & ~pad_.buttons;
        for (int b = 0; b < 32; ++b) {
            const int sdl = b < static_cast<int>(sizeof sdl_button_of) ? sdl_button_of[b] : -1;
            if (!(pressed >> b & 1u) || sdl < 0) continue;
            pad_pressed_ = sdl;
            for (int p : pause_buttons_)
                if (p == sdl) pause_pressed_ = true;
        }
        pad_bytes_.clear();
        gamepad_keys(controller_, pad_, now, pad_bytes_);
        pacing_.push(pad_bytes_.data(), pad_bytes_.size());
        pad_ = now;
    }

    bool virtual_, smooth_, show_fps_;
    const FrameHooks& hooks_;
    BareHost bare_;
    PitClock clock_;
    std::uint32_t divisor_ = 65536;
    KeyPacing pacing_;
    ShownPicture shown_;
    ControllerKeys controller_;
    GamepadState pad_;
    std::vector<std::uint8_t> pad_bytes_;
    double last_yield_ms_ = 0.0;
    int pointer_x_ = 0, pointer_y_ = 0, pointer_buttons_ = 0, pressed_ = 0;
    int picture_width_ = pc_screen_width, picture_height_ = pc_screen_height;
    bool pause_pressed_ = false;
    // The Gamepad API's standard buttons as SDL's game controller numbers them.
    static constexpr int sdl_start = 6;
    static constexpr signed char sdl_button_of[17] = {0, 1, 2, 3, 9, 10, -1, -1, 4, 6, 7, 8, 11, 12, 13, 14, 5};
    std::vector<int> pause_buttons_{sdl_start};
    int pad_pressed_ = -1;
    // The screen last shown, kept to show again between game frames.
    std::uint8_t pixels_[pc_screen_width * pc_screen_height] = {};
    std::uint8_t dac_[256][3] = {};
    std::uint8_t mode_ = 3;
    SmoothPacing pacing_between_{1000000, 60.0};
    RateCounter shown_rate_{1000000}, game_rate_{1000000};
    std::string corner_text_;
    std::vector<std::uint8_t> with_text_;
};

}   // namespace

// Called by the page for each key event it does not keep for itself.
extern "C" EMSCRIPTEN_KEEPALIVE void hoverpad_key(const char* code, int down) {
    if (the_host) the_host->key(code, down != 0);
}

// The pointer over the canvas, in the canvas's pixels; buttons: 1 left (or
// a finger), 2 right, 4 middle.
extern "C" EMSCRIPTEN_KEEPALIVE void hoverpad_pointer(int x, int y, int buttons) {
    if (the_host) the_host->pointer(x, y, buttons);
}

// The page's Pause, for the front door (a run without it pauses on the page).
extern "C" EMSCRIPTEN_KEEPALIVE void hoverpad_pause_press() {
    if (the_host) the_host->pause_press();
}

// Where a picture of picture_width x picture_height goes on a canvas of
// this size: x, y, width, height and the two whole factors of the sharp
// intermediate picture, as the window lays it out (letterboxed).
extern "C" EMSCRIPTEN_KEEPALIVE void hoverpad_layout(int width, int height, int picture_width, int picture_height,
                                                     int* out) {
    PictureLayout l = picture_layout(width, height, square_pixels, integer_scale, 0, picture_width, picture_height);
    out[0] = l.x;
    out[1] = l.y;
    out[2] = l.width;
    out[3] = l.height;
    out[4] = l.factor_x;
    out[5] = l.factor_y;
}

std::unique_ptr<Host> make_web_host(const Options& options, const FrameHooks& hooks) {
    square_pixels = options.square_pixels;
    integer_scale = options.integer_scale;
    // --timedemo measures the game's frames alone, as natively: nothing is drawn.
    if (options.timedemo) return std::make_unique<HeadlessHost>(true);
    return std::make_unique<WebHost>(options, hooks);
}
