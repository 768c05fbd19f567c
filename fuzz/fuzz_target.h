// What one fuzz target is to the driver they all share (fuzz/fuzz_driver.cpp,
// libFuzzer's entry points): each <name>_fuzz.cpp defines fuzz_target. The
// driver runs the target's input and aborts, naming the promise, when it
// returns one broken; a target that writes files works in a folder of its
// own under /tmp (fuzz/workdir.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_harness {

struct Target {
    const char* name;   // "check": the target check_fuzz, as it names itself in what it reports
    bool own_folder;   // works in a folder of its own, /tmp/hoverpad-check-fuzz-...
    std::string (*run)(const std::uint8_t* data, std::size_t size);   // "" or the promise broken
    void (*prepare)() = nullptr;   // once, in its folder, before the first input
};

extern const Target fuzz_target;

}   // namespace fuzz_harness
