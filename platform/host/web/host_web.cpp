#include "platform/host/web/host_web.h"

#include <emscripten.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/host/host_headless.h"
#include "platform/host/key_pacing.h"
#include "platform/host/web/web_keys.h"
#include "platform/host/window_layout.h"
#include "platform/pc/machine.h"
#include "platform/pc/pit_clock.h"

// The page's side: it draws, it counts frames, it says when a run is to stop.
EM_JS(void, web_show, (const std::uint8_t* pixels, const std::uint8_t* dac, int mode, int frame), {
    Module.hoverpadShow(HEAPU8.subarray(pixels, pixels + 64000), HEAPU8.subarray(dac, dac + 768),
                        mode, frame);
});
EM_JS(int, web_stop_asked, (), { return Module.hoverpadStopAsked ? 1 : 0; });

namespace {

class WebHost;
WebHost* the_host = nullptr;   // where the page's key events go

std::uint64_t now_us() { return static_cast<std::uint64_t>(emscripten_get_now() * 1000.0); }

class WebHost : public Host {
public:
    // virtual_clock: the headless host to drive the run, or null for the browser's clock.
    explicit WebHost(std::unique_ptr<Host> virtual_clock)
        : virtual_(std::move(virtual_clock)), clock_(1000000, now_us()) {
        the_host = this;
    }
    ~WebHost() override { the_host = nullptr; }

    void key(const char* code, bool down) {
        if (virtual_) return;   // a scripted run takes its keys from the script only
        WebKeyBytes k = web_key_bytes(code, down);
        pacing_.push(k.bytes, static_cast<std::size_t>(k.count));
    }

    void service() override {
        if (virtual_) {
            virtual_->service();
            return;
        }
        bytes_.clear();
        pacing_.release(machine().frames_shown, now_us() / 1000, bytes_);
        for (std::uint8_t b : bytes_) machine_key_byte(b);
    }

    std::uint16_t tick_now() override {
        return virtual_ ? virtual_->tick_now() : clock_.tick(now_us());
    }

    // Asleep until the next tick is due; the page's events run meanwhile.
    void wait_tick() override {
        if (virtual_) {
            virtual_->wait_tick();
            return;
        }
        stop_if_asked();
        double ms = static_cast<double>(clock_.until_next_tick(now_us())) / 1000.0;
        emscripten_sleep(static_cast<unsigned>(std::ceil(ms)));
    }

    void timer_divisor_changed(std::uint32_t divisor) override {
        if (virtual_) virtual_->timer_divisor_changed(divisor);
        else clock_.set_divisor(divisor, now_us());
    }

    void show(const Screen& screen, bool frame) override {
        if (virtual_) virtual_->show(screen, frame);
        web_show(screen.pixels, &screen.dac[0][0], screen.mode, frame);
        // A run on the virtual clock lets the page draw and take events now and then.
        if (virtual_ && emscripten_get_now() - last_yield_ms_ > 30.0) {
            stop_if_asked();
            emscripten_sleep(0);
            last_yield_ms_ = emscripten_get_now();
        }
    }

    int finish(int status, const Screen& screen) override {
        return virtual_ ? virtual_->finish(status, screen) : status;
    }

private:
    // The page started another run: this one ends here, unseen.
    static void stop_if_asked() {
        if (web_stop_asked()) std::exit(0);
    }

    std::unique_ptr<Host> virtual_;
    PitClock clock_;
    KeyPacing pacing_;
    std::vector<std::uint8_t> bytes_;
    double last_yield_ms_ = 0.0;
};

}  // namespace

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

std::unique_ptr<Host> make_web_host(const Options& options, std::vector<KeyEvent> keys) {
    std::unique_ptr<Host> virtual_clock;
    if (options.headless)
        virtual_clock = std::make_unique<HeadlessHost>(std::move(keys), options.frames, false);
    return std::make_unique<WebHost>(std::move(virtual_clock));
}
