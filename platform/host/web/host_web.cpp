#include "platform/host/web/host_web.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/host/headless/host_headless.h"
#include "platform/host/present/key_pacing.h"
#include "platform/host/present/shown_picture.h"
#include "platform/host/web/web_gamepad.h"
#include "platform/host/web/web_keys.h"
#include "platform/host/present/window_layout.h"
#include "platform/pc/pit_clock.h"

// The page's side: it draws, and it says when a run is to stop.
EM_JS(void, web_show, (const std::uint8_t* pixels, const std::uint8_t* dac, int mode, int frame), {
    Module.hoverpadShow(HEAPU8.subarray(pixels, pixels + 64000), HEAPU8.subarray(dac, dac + 768),
                        mode, frame);
});
EM_JS(int, web_stop_asked, (), { return Module.hoverpadStopAsked ? 1 : 0; });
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

class WebHost : public Host {
public:
    explicit WebHost(bool virtual_clock) : virtual_(virtual_clock), clock_(1000000, now_us()) {
        the_host = this;
    }
    ~WebHost() override { the_host = nullptr; }

    // A key event of the page; a run on the virtual clock takes its script's keys only.
    void key(const char* code, bool down) {
        if (virtual_) return;
        WebKeyBytes k = web_key_bytes(code, down);
        pacing_.push(k.bytes, static_cast<std::size_t>(k.count));
    }

    void service(unsigned long long frames_shown, std::vector<std::uint8_t>& keys) override {
        if (virtual_) return;
        poll_gamepad();
        pacing_.release(frames_shown, now_us() / 1000, keys);
    }

    std::uint16_t tick_now() override {
        return virtual_ ? bare_.tick_now() : clock_.tick(now_us());
    }

    // Asleep until the next tick is due; the page's events run meanwhile.
    void wait_tick() override {
        if (virtual_) {
            bare_.wait_tick();
            return;
        }
        stop_if_asked();
        double ms = static_cast<double>(clock_.until_next_tick(now_us())) / 1000.0;
        emscripten_sleep(static_cast<unsigned>(std::ceil(ms)));
    }

    void timer_divisor_changed(std::uint32_t divisor) override {
        if (!virtual_) clock_.set_divisor(divisor, now_us());
    }

    void show(const Screen& screen, bool frame) override {
        // A picture like the last is not drawn again (the page redraws on a
        // resize itself); a scripted run gives the page every frame for its digest.
        if (!virtual_) {
            const Picture picture{screen.pixels, pc_screen_width, pc_screen_height};
            if (shown_.same(screen, picture, nullptr, 0, 0)) return;
            shown_.remember(screen, picture, nullptr, 0, 0);
        }
        web_show(screen.pixels, &screen.dac[0][0], screen.mode, frame);
        // A run on the virtual clock lets the page draw and take events now and then.
        if (virtual_ && emscripten_get_now() - last_yield_ms_ > 30.0) {
            stop_if_asked();
            emscripten_sleep(0);
            last_yield_ms_ = emscripten_get_now();
        }
    }

    int finish(int status, const Screen&) override { return status; }

    std::uint8_t joystick_buttons() override { return gamepad_port_buttons(pad_); }
    void joystick_axes(std::uint16_t out[4]) override { gamepad_port_axes(pad_, out); }

private:
    void poll_gamepad() {
        double raw[6];
        web_gamepad(raw);
        GamepadState now;
        now.connected = raw[0] != 0;
        if (now.connected) {
            now.buttons = static_cast<std::uint32_t>(raw[1]);
            for (int i = 0; i < 4; ++i) now.axes[i] = gamepad_axis(raw[2 + i]);
        }
        pad_bytes_.clear();
        gamepad_keys(controller_, pad_, now, pad_bytes_);
        pacing_.push(pad_bytes_.data(), pad_bytes_.size());
        pad_ = now;
    }

    bool virtual_;
    BareHost bare_;
    PitClock clock_;
    KeyPacing pacing_;
    ShownPicture shown_;
    ControllerKeys controller_;
    GamepadState pad_;
    std::vector<std::uint8_t> pad_bytes_;
    double last_yield_ms_ = 0.0;
};

}   // namespace

// Called by the page for each key event it does not keep for itself.
extern "C" EMSCRIPTEN_KEEPALIVE void hoverpad_key(const char* code, int down) {
    if (the_host) the_host->key(code, down != 0);
}

// Where the picture goes on a canvas of this size: x, y, width, height and
// the two whole factors of the sharp intermediate picture, as the window
// lays it out (4:3, letterboxed).
extern "C" EMSCRIPTEN_KEEPALIVE void hoverpad_layout(int width, int height, int* out) {
    PictureLayout l = picture_layout(width, height, false, false);
    out[0] = l.x;
    out[1] = l.y;
    out[2] = l.width;
    out[3] = l.height;
    out[4] = l.factor_x;
    out[5] = l.factor_y;
}

std::unique_ptr<Host> make_web_host(const Options& options) {
    // --timedemo measures the game's frames alone, as natively: nothing is drawn.
    if (options.timedemo) return std::make_unique<HeadlessHost>(true);
    return std::make_unique<WebHost>(options.headless);
}
