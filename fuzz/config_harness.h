// What the config fuzz target does with one input, shared with the test
// that replays its seeds and findings (tests/host/config_fuzz_inputs_test.cpp):
// the input is the text of a config file. Returns "" when the reader kept
// its promises, else a one-line description of the broken one. The menu's
// writer is given the same text: what it writes reads back as it was told.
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
    // Every number the file can set stays in its option's range.
    for (const OptionEntry& e : option_table()) {
        if (!e.config || e.kind != OptionKind::number) continue;
        Options check;
        if (!set_option_number(e, option_value_text(e, o), check))
            return std::string(e.name) + " " + option_value_text(e, o) + " out of " + option_range_text(e);
    }
    // Every text the file can set passes its entry's check (key and button lists, the window's size).
    for (const OptionEntry& e : option_table()) {
        if (!e.config || e.kind != OptionKind::text || !e.check) continue;
        std::string why;
        if (!e.check(o.*e.text, why)) return std::string(e.name) + " read as '" + o.*e.text + "': " + why;
    }
    // The menu's choices written into this text read back as chosen.
    Options chosen;
    chosen.laps = 7;
    chosen.fullscreen = true;
    chosen.key_accelerate = "Q, Keypad 8";
    std::string updated = updated_config_text(std::string(reinterpret_cast<const char*>(data), size), chosen,
                                              {"laps", "fullscreen", "key-accelerate"});
    Options back;
    std::vector<std::string> ignored;
    read_config_text("fuzz.cfg", updated, back, ignored);
    if (back.laps != 7 || !back.fullscreen || back.key_accelerate != chosen.key_accelerate)
        return "the menu's laps, fullscreen and keys did not read back as written";
    if (warnings.size() > 11) return std::to_string(warnings.size()) + " warnings, more than 11";
    for (const std::string& w : warnings) {
        if (w.rfind("fuzz.cfg:", 0) != 0) return "a warning without the file's name: " + w;
        if (w.find('\n') != std::string::npos) return "a warning of more than one line";
    }
    return "";
}

}   // namespace fuzz_harness
