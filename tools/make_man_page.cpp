// make_man_page: writes the manual page hoverpad(6), in roff, from the
// option table (platform/host/run/options.h): every option with its value,
// what it does, its range and default, its config entry and --no- form, and
// where it has an effect. docs/hoverpad.6 is its output; the
// man_page_reproducible test keeps the two the same.
//
// Usage: make_man_page FILE

#include <cstdio>
#include <string>

#include "platform/host/files/atomic_file.h"
#include "platform/host/run/options.h"

namespace {

// Text made safe for roff: a backslash and a minus sign are escaped, and a
// line never starts with a control character.
std::string roff(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\e";
        else if (c == '-') out += "\\-";
        else out += c;
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
    return out;
}

std::string where_text(unsigned where) {
    const struct {
        unsigned bit;
        const char* name;
    } places[] = {{where_window, "in the window"}, {where_headless, "headless"}, {where_page, "in the page"}};
    std::string out;
    int n = 0, count = 0;
    for (const auto& p : places) count += (where & p.bit) != 0;
    for (const auto& p : places) {
        if (!(where & p.bit)) continue;
        out += std::string(n == 0 ? "" : n + 1 == count ? " and " : ", ") + p.name;
        ++n;
    }
    return out;
}

std::string option_item(const OptionEntry& e) {
    const Options defaults;
    std::string item = ".TP\n\\fB\\-\\-" + roff(e.name) + "\\fR";
    if (e.kind == OptionKind::flag_text) item += " [\\fI" + roff(e.value) + "\\fR]";
    else if (e.kind != OptionKind::flag) item += " \\fI" + roff(e.value) + "\\fR";
    std::string help = e.help;
    if ('a' <= help[0] && help[0] <= 'z') help[0] = static_cast<char>(help[0] - 'a' + 'A');
    item += "\n" + roff(help);
    if (e.kind == OptionKind::number) item += " (" + roff(option_range_text(e)) + ")";
    item += ".";
    std::string no = "\\fB\\-\\-no\\-" + roff(e.name) + "\\fR";
    if (e.config) item += " The config file's \\fB" + roff(e.name) + "\\fR entry sets it too.";
    if (e.negatable && e.kind == OptionKind::number)
        item += " Without it, and with " + no + ": " + roff(option_value_text(e, defaults)) + ".";
    else if (e.negatable) item += " " + no + " turns it off.";
    item += "\nFor runs " + where_text(e.where) + ".\n";
    return item;
}

std::string man_page() {
    std::string page =
        ".\\\" Written by make_man_page (tools/make_man_page.cpp) from the option table: do not edit.\n"
        ".TH HOVERPAD 6 \"\" \"hoverpad\" \"Games\"\n"
        ".SH NAME\n"
        "hoverpad \\- race a hoverpad round a track, in first person\n"
        ".SH SYNOPSIS\n"
        ".B hoverpad\n"
        "[\\fIoptions\\fR]\n"
        ".SH DESCRIPTION\n"
        "Without options, \\fBhoverpad\\fR runs the game in a window in the current directory, reading\n"
        "\\fItrack\\fR and \\fIhoverpad.pcx\\fR there (the installed game, started where there is no\n"
        "track, reads its own). The game draws 320x200 pixels in 256 colours at 18.2 frames a second;\n"
        "the arrow keys steer and Esc ends the run. Options change only what is around the game: the\n"
        "window, a headless run with a virtual clock, files written beside it, and views and laps that\n"
        "watch the game without changing it.\n"
        ".PP\n"
        "An option's value follows it as the next word or after '=' (\\fB\\-\\-scale 2\\fR,\n"
        "\\fB\\-\\-scale=2\\fR). Where the option is given more than once, the last counts.\n"
        ".SH OPTIONS\n";
    for (const OptionEntry& e : option_table()) page += option_item(e);
    page +=
        ".SH FILES\n"
        ".TP\n"
        ".I $XDG_CONFIG_HOME/hoverpad/hoverpad.cfg\n"
        "(\\fI~/.config/hoverpad/hoverpad.cfg\\fR when XDG_CONFIG_HOME is not set or not absolute)\n"
        "the config file: a window's run reads it, and the first one writes it, every entry at its\n"
        "default after a comment saying what it does. One \\fIname\\fR = \\fIvalue\\fR a line, a flag\n"
        "\\fByes\\fR or \\fBno\\fR, a number in its option's range; from a '#' on a line is a comment.\n"
        "A bad line is a warning naming the file and line, and the entry keeps its default. The\n"
        "command line overrides the file. Headless runs read none unless \\fB\\-\\-config\\fR names one.\n"
        ".TP\n"
        ".I $XDG_DATA_HOME/hoverpad/\n"
        "(\\fI~/.local/share/hoverpad/\\fR) the best lap of each track, kept while laps are counted.\n"
        ".SH ENVIRONMENT\n"
        ".TP\n"
        ".B HOVERPAD_RAY_KERNEL\n"
        "auto, grid, reference, portable, sse2 or avx2: the ray search; every one draws the same frames.\n"
        ".TP\n"
        ".B HOVERPAD_SCALER_KERNEL\n"
        "auto, reference, sse2, avx2 or avx512: how the window scales its picture; every one shows the same\n"
        "pixels.\n"
        ".SH EXIT STATUS\n"
        "0 for a normal run; 1 when the track cannot be loaded, an output cannot be written or the\n"
        "window cannot be opened; 2 for a wrong command line (an option, a value, a file it names);\n"
        "128 + N when signal N ended the run.\n";
    return page;
}

}   // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_man_page FILE\n");
        return 2;
    }
    AtomicFile file;
    std::string error;
    if (!file.open(argv[1], error)) {
        std::fprintf(stderr, "make_man_page: %s\n", error.c_str());
        return 1;
    }
    std::fputs(man_page().c_str(), file.stream());
    if (!file.commit(error)) {
        std::fprintf(stderr, "make_man_page: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
