// What the config fuzz target does with one input, shared with the test
// that replays its seeds and findings (tests/host/config_fuzz_inputs_test.cpp):
// the input is the text of a config file. Returns "" when the reader kept
// its promises, else a one-line description of the broken one.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/run/config_file.h"

namespace fuzz_harness {

inline std::string run_config_input(const std::uint8_t* data, std::size_t size) {
    Options o;
    std::vector<std::string> warnings;
    read_config_text("fuzz.cfg", std::string(reinterpret_cast<const char*>(data), size), o, warnings);
    if (o.detail < 1 || o.detail > 8) return "detail " + std::to_string(o.detail) + " out of 1 to 8";
    if (o.scale < 0 || o.scale > 16) return "scale " + std::to_string(o.scale) + " out of 0 to 16";
    if (warnings.size() > 11) return std::to_string(warnings.size()) + " warnings, more than 11";
    for (const std::string& w : warnings) {
        if (w.rfind("fuzz.cfg:", 0) != 0) return "a warning without the file's name: " + w;
        if (w.find('\n') != std::string::npos) return "a warning of more than one line";
    }
    return "";
}

}  // namespace fuzz_harness
