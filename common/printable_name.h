// A name read from a file the user gave (a picture a track names), made safe
// for the loaders' messages: a byte a terminal could take as a control (an
// escape sequence that retitles the terminal, a bell) is shown as '?', as
// the hosts show such bytes in theirs. The game's words around it stay.
#pragma once
#include <string>

inline std::string printable_name(const char* name) {
    std::string shown(name);
    for (char& c : shown)
        if (c < 32 || c >= 127) c = '?';
    return shown;
}
