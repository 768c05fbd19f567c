// What the keys fuzz target does with one input, shared with the test that
// replays its seeds and findings (tests/host/fuzz_inputs_test.cpp): the input
// is the text of a key script. Returns "" when the reader kept its promises,
// else a one-line description of the broken one: a refusal is one line that
// names the file and line; an accepted script has frames from 1 to
// max_frame_number, never decreasing, and the demo lines written for it read
// back to the same bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/files/key_script.h"

namespace fuzz_harness {

inline std::string run_keys_input(const std::uint8_t* data, std::size_t size) {
    std::vector<KeyEvent> events;
    std::string error;
    if (!parse_key_script(std::string(reinterpret_cast<const char*>(data), size), "fuzz.keys", events, error)) {
        if (error.rfind("fuzz.keys:", 0) != 0) return "a refusal without the file's name: " + error;
        if (error.find('\n') != std::string::npos) return "a refusal of more than one line";
        return "";
    }
    std::string demo;
    unsigned long long previous = 1;
    for (std::size_t i = 0; i < events.size();) {
        unsigned long long frame = events[i].frame;
        if (frame < previous || frame > max_frame_number)
            return "frame " + std::to_string(frame) + " out of order or range";
        previous = frame;
        std::vector<std::uint8_t> bytes;
        for (; i < events.size() && events[i].frame == frame; ++i) bytes.push_back(events[i].byte);
        demo += key_script_line(frame, bytes) + "\n";
    }
    std::vector<KeyEvent> again;
    if (!parse_key_script(demo, "demo.keys", again, error)) return "the demo written for it is refused: " + error;
    if (again.size() != events.size()) return "the demo written for it reads back to other bytes";
    for (std::size_t i = 0; i < events.size(); ++i)
        if (again[i].frame != events[i].frame || again[i].byte != events[i].byte)
            return "the demo written for it reads back to other bytes";
    return "";
}

}   // namespace fuzz_harness
