// For the game's own tests, which see no host but the machine's: any host
// with keyboard bytes going in ahead of its own, frame F's after frame F - 1
// was shown and before frame F reads the keys, and Esc before frame
// last_frame reads them (0: never), as a run's scripted keys do.
#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/pc/host.h"

struct TestKey {
    unsigned long long frame;
    std::uint8_t byte;
};

class KeyedHost : public Host {
public:
    KeyedHost(std::unique_ptr<Host> inner, std::vector<TestKey> keys, unsigned long long last_frame)
        : inner_(std::move(inner)), keys_(std::move(keys)), last_frame_(last_frame) {}

    void service(unsigned long long frames_shown, std::vector<std::uint8_t>& keys) override {
        unsigned long long next_frame = frames_shown + 1;
        while (next_ < keys_.size() && keys_[next_].frame <= next_frame) keys.push_back(keys_[next_++].byte);
        if (!esc_sent_ && last_frame_ != 0 && next_frame >= last_frame_) {
            keys.push_back(0x01);
            esc_sent_ = true;
        }
        inner_->service(frames_shown, keys);
    }
    std::uint16_t tick_now() override { return inner_->tick_now(); }
    void wait_tick() override { inner_->wait_tick(); }
    void timer_divisor_changed(std::uint32_t divisor) override { inner_->timer_divisor_changed(divisor); }
    void show(const Screen& screen, bool frame) override { inner_->show(screen, frame); }
    int finish(int status, const Screen& screen) override { return inner_->finish(status, screen); }

private:
    std::unique_ptr<Host> inner_;
    std::vector<TestKey> keys_;
    std::size_t next_ = 0;
    unsigned long long last_frame_;
    bool esc_sent_ = false;
};
