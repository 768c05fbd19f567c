// A host that hands every question to another one: the base of the hosts
// that add something to any host (scripted keys, the run's records). It
// owns the other one, or borrows it (the front door lends its host to each
// race's machine and keeps it between races).
#pragma once
#include <memory>

#include "platform/pc/host.h"

class ForwardingHost : public Host {
public:
    explicit ForwardingHost(std::unique_ptr<Host> inner) : owned_(std::move(inner)), inner_(owned_.get()) {}
    explicit ForwardingHost(Host& borrowed) : inner_(&borrowed) {}

    void service(unsigned long long frames_shown, std::vector<std::uint8_t>& keys) override {
        inner_->service(frames_shown, keys);
    }
    std::uint16_t tick_now() override { return inner_->tick_now(); }
    void wait_tick() override { inner_->wait_tick(); }
    void timer_divisor_changed(std::uint32_t divisor) override { inner_->timer_divisor_changed(divisor); }
    void show(const Screen& screen, bool frame) override { inner_->show(screen, frame); }
    void key_delivered(unsigned long long frame, std::uint8_t byte) override { inner_->key_delivered(frame, byte); }
    void trace_state(unsigned long long frame, double x, double y, double speed, double heading,
                     double turn_rate) override {
        inner_->trace_state(frame, x, y, speed, heading, turn_rate);
    }
    int finish(int status, const Screen& screen) override { return inner_->finish(status, screen); }

    std::uint8_t joystick_buttons() override { return inner_->joystick_buttons(); }
    void joystick_axes(std::uint16_t out[4]) override { inner_->joystick_axes(out); }
    void mouse_status(std::uint16_t& buttons, std::uint16_t& x, std::uint16_t& y) override {
        inner_->mouse_status(buttons, x, y);
    }
    void mouse_motion(std::int16_t& dx, std::int16_t& dy) override { inner_->mouse_motion(dx, dy); }

private:
    std::unique_ptr<Host> owned_;
    Host* inner_;
};
