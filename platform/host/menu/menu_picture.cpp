#include "platform/host/menu/menu_picture.h"

#include <cstring>

#include "platform/host/menu/menu_text.h"
#include "platform/pc/vga_palette.h"

namespace {

// The VGA's own colours.
constexpr std::uint8_t black = 0, dark_grey = 8, grey = 7, white = 15, yellow = 14, cyan = 11;

void lay_backdrop(const MenuBackdrop& backdrop, MenuPicture& out) {
    if (backdrop.have) {
        std::memcpy(out.dac, backdrop.dac, sizeof out.dac);
        std::uint8_t dim[256];
        dim_map(backdrop.dac, dim);
        for (int i = 0; i < 320 * 200; ++i) out.pixels[i] = dim[backdrop.pixels[i]];
    } else {
        std::memcpy(out.dac, vga_default_palette, sizeof out.dac);
        // The game's sky and ground, as its frame starts.
        std::memset(out.pixels, 16, 32000);
        std::memset(out.pixels + 32000, 2, 32000);
        std::uint8_t dim[256];
        dim_map(out.dac, dim);
        for (int i = 32000; i < 64000; ++i) out.pixels[i] = dim[out.pixels[i]];
    }
    // The lettering's colours are the VGA's whatever the picture's palette.
    std::memcpy(out.dac, vga_default_palette, 16 * 3);
}

}   // namespace

void dim_map(const std::uint8_t (*dac)[3], std::uint8_t out[256]) {
    for (int i = 0; i < 256; ++i) {
        int want[3] = {dac[i][0] / 3, dac[i][1] / 3, dac[i][2] / 3};
        int best = 0;
        long best_d = -1;
        for (int j = 0; j < 256; ++j) {
            long d = 0;
            for (int c = 0; c < 3; ++c)
                d += static_cast<long>(dac[j][c] - want[c]) * (dac[j][c] - want[c]);
            if (best_d < 0 || d < best_d) best = j, best_d = d;
        }
        out[i] = static_cast<std::uint8_t>(best);
    }
}

namespace {

// Where the page's first line is drawn, and how far apart the lines are.
constexpr int line_step = 14;
int first_line_y(const MenuModel& menu) {
    return menu.page() == MenuPage::controls
               ? 50 + 11 * static_cast<int>(controls_lines().size()) + 6
               : 50;
}

}   // namespace

int menu_line_at(const MenuModel& menu, int y) {
    int line = (y - first_line_y(menu) + 3) / line_step;
    if (y < first_line_y(menu) - 3 || line >= static_cast<int>(menu.lines().size())) return -1;
    return line;
}

void draw_menu(const MenuModel& menu, const MenuBackdrop& backdrop, MenuPicture& out) {
    lay_backdrop(backdrop, out);
    TextCanvas c{out.pixels, 320, 200};
    const bool main_page = menu.page() == MenuPage::main;
    draw_text_centred(c, 160, main_page ? 12 : 16, menu.title(), main_page ? yellow : white,
                      main_page ? 3 : 2, black);
    std::vector<MenuModel::Line> lines = menu.lines();
    if (menu.page() == MenuPage::controls) {
        int row = 50;
        for (const std::string& line : controls_lines()) {
            draw_text(c, 24, row, line, grey, 1, black);
            row += 11;
        }
    }
    int y = first_line_y(menu);
    for (std::size_t i = 0; i < lines.size(); ++i, y += line_step) {
        const bool chosen = static_cast<int>(i) == menu.selected();
        const std::uint8_t ink = chosen ? yellow : white;
        if (chosen) fill_box(c, 56, y - 3, 208, 14, dark_grey);
        draw_text(c, 64, y, (chosen ? "> " : "  ") + lines[i].label, ink, 1, black);
        if (!lines[i].value.empty()) {
            std::string value = chosen ? "< " + lines[i].value + " >" : lines[i].value;
            if (value.size() > 16) value = value.substr(0, 16);
            draw_text(c, 256 - text_width(value), y, value, ink, 1, black);
        }
    }
    if (main_page) {
        const MenuTrack& t = menu.track();
        std::string description = t.description.empty() ? t.name : t.description;
        if (description.size() > 38) description = description.substr(0, 38);
        draw_text_centred(c, 160, 160, description, cyan, 1, black);
        draw_text_centred(c, 160, 172,
                          "BEST LAP " + (t.best.empty() ? std::string("-:--.--") : t.best), grey, 1,
                          black);
    }
    draw_text_centred(c, 160, 189,
                      main_page ? "ENTER RACE  ARROWS CHOOSE  ESC QUIT" : "ENTER CHANGE  ESC BACK",
                      grey, 1, black);
}

void draw_message(const std::string& title, const std::vector<std::string>& lines,
                  const std::string& help, const MenuBackdrop& backdrop, MenuPicture& out) {
    lay_backdrop(backdrop, out);
    TextCanvas c{out.pixels, 320, 200};
    draw_text_centred(c, 160, 16, title, yellow, 2, black);
    int y = 50;
    for (const std::string& line : lines) {
        if (y > 175) break;
        draw_text_centred(c, 160, y, line.size() > 38 ? line.substr(0, 38) : line, white, 1, black);
        y += 11;
    }
    draw_text_centred(c, 160, 189, help, grey, 1, black);
}

void draw_over_race(std::uint8_t* pixels, int width, int height, const std::uint8_t (*dac)[3],
                    bool dim, const std::string& title, const std::vector<std::string>& items,
                    int selected) {
    TextCanvas c{pixels, width, height};
    const int unit = height / 200 > 1 ? height / 200 : 1;
    if (dim) {
        std::uint8_t map[256];
        dim_map(dac, map);
        for (long i = 0, n = static_cast<long>(width) * height; i < n; ++i)
            pixels[i] = map[pixels[i]];
    }
    const int cx = width / 2;
    if (items.empty() && !dim) {   // the countdown: big, in the middle
        draw_text_centred(c, cx, height / 2 - 24 * unit, title, yellow, 6 * unit, black);
        return;
    }
    int y = height / 2 - (static_cast<int>(items.size()) * 14 + 28) * unit / 2;
    draw_text_centred(c, cx, y, title, yellow, 2 * unit, black);
    y += 30 * unit;
    for (std::size_t i = 0; i < items.size(); ++i, y += 14 * unit) {
        const bool chosen = static_cast<int>(i) == selected;
        draw_text_centred(c, cx, y, (chosen ? "> " : "  ") + items[i] + "  ",
                          chosen ? yellow : white, unit, black);
    }
}
