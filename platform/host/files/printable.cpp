/*
 * Cuts text to its limit first, then masks bytes outside 32 to 126.
 */
#include "platform/host/files/printable.h"

std::string printable(const std::string& text, std::size_t most) {
    std::string out;
    for (char c : text.substr(0, most)) out += (c >= 32 && c < 127) ? c : '?';
    return text.size() > most ? out + "..." : out;
}
