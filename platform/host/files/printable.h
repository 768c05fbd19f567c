// Text from a file the user gave, made safe to quote in a message: a byte a
// terminal could take as a control (or a NUL, which would end the message)
// is shown as '?', and a long piece is cut short with "...".
#pragma once
#include <cstddef>
#include <string>

std::string printable(const std::string& text, std::size_t most = 40);
