// Any host, with what the run leaves behind (frame dumps, trace, demo)
// written as the machine reports it: the frame hooks and the outputs see
// every game frame before the host shows it.
#pragma once
#include <memory>

#include "platform/host/files/outputs.h"
#include "platform/host/present/frame_hook.h"
#include "platform/host/run/forwarding_host.h"

class RecordingHost : public ForwardingHost {
public:
    RecordingHost(std::unique_ptr<Host> inner, Outputs& outputs, FrameHooks& hooks)
        : ForwardingHost(std::move(inner)), outputs_(outputs), hooks_(hooks) {}

    void show(const Screen& screen, bool frame) override {
        if (frame) {
            hooks_.frame_shown();
            outputs_.frame_shown(++frames_, screen);
        }
        ForwardingHost::show(screen, frame);
    }
    void key_delivered(unsigned long long frame, std::uint8_t byte) override {
        outputs_.key_received(frame, byte);
        ForwardingHost::key_delivered(frame, byte);
    }
    void trace_state(unsigned long long frame, double x, double y, double speed, double heading,
                     double turn_rate) override {
        outputs_.trace(frame, x, y, speed, heading, turn_rate);
        ForwardingHost::trace_state(frame, x, y, speed, heading, turn_rate);
    }

private:
    Outputs& outputs_;
    FrameHooks& hooks_;
    unsigned long long frames_ = 0;
};
