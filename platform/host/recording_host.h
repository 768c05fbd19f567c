// Any host, with what the run leaves behind (frame dumps, trace, demo)
// written as the machine reports it: the outputs see every frame before the
// host shows it.
#pragma once
#include <memory>

#include "platform/host/outputs.h"
#include "platform/pc/host.h"

// Put around a host, it changes none of the answers that host gives: ticks, joystick, mouse and
// the exit status come back as inner_ returned them.
class RecordingHost : public Host {
public:
    RecordingHost(std::unique_ptr<Host> inner, Outputs& outputs)
        : inner_(std::move(inner)), outputs_(outputs) {}

    void service() override { inner_->service(); }
    std::uint16_t tick_now() override { return inner_->tick_now(); }
    void wait_tick() override { inner_->wait_tick(); }
    void timer_divisor_changed(std::uint32_t divisor) override { inner_->timer_divisor_changed(divisor); }
    // Only a call with frame true gets a number and reaches the outputs; the first is frame 1, as
    // the counter goes up before it is passed on. A call with frame false still goes to the inner
    // host.
    void show(const Screen& screen, bool frame) override {
        if (frame) outputs_.frame_shown(++frames_, screen);
        inner_->show(screen, frame);
    }
    void key_delivered(unsigned long long frame, std::uint8_t byte) override {
        outputs_.key_received(frame, byte);
        inner_->key_delivered(frame, byte);
    }
    // The state goes to the outputs only; inner_ is not told.
    void trace_state(unsigned long long frame, double x, double y, double speed, double heading,
                     double turn_rate) override {
        outputs_.trace(frame, x, y, speed, heading, turn_rate);
    }
    int finish(int status, const Screen& screen) override { return inner_->finish(status, screen); }

    std::uint8_t joystick_buttons() override { return inner_->joystick_buttons(); }
    void joystick_axes(std::uint16_t out[4]) override { inner_->joystick_axes(out); }
    void mouse_status(std::uint16_t& buttons, std::uint16_t& x, std::uint16_t& y) override {
        inner_->mouse_status(buttons, x, y);
    }
    void mouse_motion(std::int16_t& dx, std::int16_t& dy) override { inner_->mouse_motion(dx, dy); }

private:
    std::unique_ptr<Host> inner_;
    // Borrowed, unlike inner_, so the Outputs object has to outlive this host.
    Outputs& outputs_;
    unsigned long long frames_ = 0;
};
