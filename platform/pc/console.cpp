// The DOS text console. Text goes to standard output, which is the console;
// in mode 13h the firmware also draws it into video memory, 8x8 cells, 40
// columns by 25 rows, white on black, scrolling up at the bottom.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/pc/font8x8.h"
#include "platform/pc/machine.h"

namespace {

constexpr int columns = 40, rows = 25, cell = 8, width = pc_screen_width;
constexpr std::uint8_t ink = 15, paper = 0;

// Why the console's first write that failed failed: a later flush of the
// stream finds nothing to send and says nothing (errno may be 0 by then).
int write_error = 0;

void put(const char* text, std::size_t length) {
    errno = 0;
    bool sent = std::fwrite(text, 1, length, stdout) == length;
    int e = errno;
    if (std::fflush(stdout) != 0 && sent) {
        sent = false;
        e = errno;
    }
    // A line-buffered stream (a terminal) sends inside fwrite: a failure
    // there shows only in the error flag.
    if ((!sent || std::ferror(stdout)) && write_error == 0) write_error = e;
}

void scroll_up() {
    std::memmove(pc_video_memory, pc_video_memory + cell * width, (rows - 1) * cell * width);
    std::memset(pc_video_memory + (rows - 1) * cell * width, paper, cell * width);
}

void new_line(Machine& m) {
    m.cursor_column = 1;
    if (++m.cursor_row > rows) {
        scroll_up();
        m.cursor_row = rows;
    }
}

void draw_char(Machine& m, unsigned char c) {
    if (c == '\n') {
        new_line(m);
        return;
    }
    if (c == '\r') {
        m.cursor_column = 1;
        return;
    }
    if (m.cursor_column > columns) new_line(m);
    const std::uint8_t* glyph = (c >= 32 && c <= 126) ? font8x8[c - 32] : font8x8['?' - 32];
    std::uint8_t* at = pc_video_memory + (m.cursor_row - 1) * cell * width + (m.cursor_column - 1) * cell;
    for (int y = 0; y < cell; ++y)
        for (int x = 0; x < cell; ++x) at[y * width + x] = (glyph[y] & (0x80 >> x)) ? ink : paper;
    ++m.cursor_column;
}

}   // namespace

void pc_printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::vector<char> text(length > 0 ? static_cast<std::size_t>(length) + 1 : 1, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    if (length <= 0) return;

    put(text.data(), static_cast<std::size_t>(length));
    Machine& m = machine();
    m.console_line_open = text[length - 1] != '\n';
    if (m.mode != 0x13) return;
    for (int i = 0; i < length; ++i) draw_char(m, static_cast<unsigned char>(text[i]));
    machine_host().show(machine_screen(), false);
}

void pc_bios_teletype(const char* text) {
    Machine& m = machine();
    if (m.mode == 0x13)
        for (const char* c = text; *c; ++c) draw_char(m, static_cast<unsigned char>(*c));
    machine_host().show(machine_screen(), false);
}

void console_end_line() {
    Machine& m = machine();
    if (!m.console_line_open) return;
    put("\n", 1);
    m.console_line_open = false;
}

void console_host_line(const std::string& line) {
    console_end_line();
    std::string text = line + "\n";
    put(text.data(), text.size());
}

int console_write_error() { return write_error; }

void pc_gotoxy(int column, int row) {
    Machine& m = machine();
    m.cursor_column = column < 1 ? 1 : column > columns ? columns : column;
    m.cursor_row = row < 1 ? 1 : row > rows ? rows : row;
}
