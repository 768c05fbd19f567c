// Options written as the shortest command line that gives them: every
// entry away from its default, in the table's order, as --NAME or
// --NAME=VALUE. Tests compare whole option sets as one readable line.
#pragma once
#include <string>

#include "platform/host/run/options.h"

inline std::string option_line(const Options& o) {
    const Options defaults;
    std::string line;
    auto add = [&](const std::string& word) { line += (line.empty() ? "" : " ") + word; };
    for (const OptionEntry& e : option_table()) {
        std::string name = std::string("--") + e.name;
        switch (e.kind) {
        case OptionKind::flag:
            if (o.*e.flag) add(name);
            break;
        case OptionKind::number:
            if (option_value_text(e, o) != option_value_text(e, defaults)) add(name + "=" + option_value_text(e, o));
            break;
        case OptionKind::text:
            if (o.*e.text != defaults.*e.text) add(name + "=" + o.*e.text);
            break;
        case OptionKind::flag_text:
            if (o.*e.flag) add((o.*e.text).empty() ? name : name + "=" + o.*e.text);
            else if (!(o.*e.text).empty()) add(name + "-text-without-the-flag=" + o.*e.text);
            break;
        }
    }
    return line;
}
