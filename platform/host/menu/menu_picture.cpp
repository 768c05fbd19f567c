/*
 * Paints the menu, message pages and the panel over a race into pictures of one palette index a
 * pixel. draw_menu() and draw_message() first have lay_backdrop() fill the picture and its
 * palette, then letter over it, so nothing of the last picture remains. draw_over_race() instead
 * writes on the race's own pixels, at their size. Dimming goes through dim_map(), as an index
 * cannot be darkened by arithmetic. Line positions come from first_line_y() and line_step(), which
 * menu_line_at() shares, so the pointer finds the lines where they were drawn.
 */
#include "platform/host/menu/menu_picture.h"

#include <algorithm>
#include <cstring>

#include "platform/host/menu/menu_text.h"
#include "platform/pc/vga_palette.h"

namespace {

// The VGA's own colours.
constexpr std::uint8_t black = 0, dark_grey = 8, grey = 7, white = 15, yellow = 14, cyan = 11;

// Writes all 320 x 200 pixels and the palette. Without a backdrop the top 100 rows (32000 pixels)
// are sky and the rest ground, and only the ground is dimmed.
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

// For each colour, finds the palette entry nearest to a third of its brightness, by the sum of
// squared differences: 63, 0, 30 looks for 21, 0, 10. Of equally near entries the lowest index
// wins. It compares all 256 entries with all 256, so make the map once for a picture, not once a
// pixel.
void dim_map(const std::uint8_t (*dac)[3], std::uint8_t out[256]) {
    for (int i = 0; i < 256; ++i) {
        int want[3] = {dac[i][0] / 3, dac[i][1] / 3, dac[i][2] / 3};
        int best = 0;
        long best_d = -1;
        for (int j = 0; j < 256; ++j) {
            long d = 0;
            for (int c = 0; c < 3; ++c) d += static_cast<long>(dac[j][c] - want[c]) * (dac[j][c] - want[c]);
            if (best_d < 0 || d < best_d) best = j, best_d = d;
        }
        out[i] = static_cast<std::uint8_t>(best);
    }
}

namespace {

// Where the page's first line is drawn, and how far apart the lines are.
int line_step(const MenuModel& menu) { return menu.page() == MenuPage::world ? 11 : 14; }
int first_line_y(const MenuModel& menu) {
    return menu.page() == MenuPage::controls ? 40 : menu.page() == MenuPage::world ? 48 : 50;
}

// A message in lines of at most 38 characters, cut at spaces.
std::vector<std::string> message_lines(const std::string& text) {
    // The 1 counts the space between words: after 30 characters a word of 7 still fits (38), one
    // of 8 starts a new line. A word longer than 38 is cut into pieces, and an empty text gives no
    // lines.
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t space = text.find(' ', at);
        std::string word = text.substr(at, space == std::string::npos ? std::string::npos : space - at);
        at = space == std::string::npos ? text.size() : space + 1;
        if (!line.empty() && line.size() + 1 + word.size() > 38) lines.push_back(line), line.clear();
        line += (line.empty() ? "" : " ") + word;
        while (line.size() > 38) lines.push_back(line.substr(0, 38)), line.erase(0, 38);
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Bresenham's line, both ends drawn; dy is kept negative, so one error term serves all directions.
// From 0,0 to 3,1 it sets 0,0, 1,0, 2,1 and 3,1. The step limit ends the loop even for ends very
// far apart.
void draw_line(TextCanvas c, int x0, int y0, int x1, int y1, std::uint8_t colour) {
    const int dx = x1 > x0 ? x1 - x0 : x0 - x1, dy = y1 > y0 ? y0 - y1 : y1 - y0;
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    for (int err = dx + dy, steps = 0; steps < 4096; ++steps) {
        fill_box(c, x0, y0, 1, 1, colour);
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
}

// The track's plan in a box, +y up as the game's plan is, the start marked.
void draw_plan(TextCanvas c, int x, int y, int size, const std::vector<float>& walls) {
    // Fewer than four numbers make no wall, and then not even the box is drawn.
    if (walls.size() < 4) return;
    float min_x = 0, max_x = 0, min_y = 1, max_y = 1;   // the start is in it
    for (std::size_t i = 0; i + 1 < walls.size(); i += 2) {
        min_x = std::min(min_x, walls[i]), max_x = std::max(max_x, walls[i]);
        min_y = std::min(min_y, walls[i + 1]), max_y = std::max(max_y, walls[i + 1]);
    }
    // The longer side fills the box and the shorter is centred; the floor of 1 avoids dividing by
    // zero. With size 44, walls spanning 86 by 43 get k = 0.5, so the plan is 43 wide and 21.5
    // high with 10.75 left above and below. oy is the plan's bottom edge, from which py() counts
    // upwards.
    const float span = std::max({max_x - min_x, max_y - min_y, 1.0f});
    const float k = static_cast<float>(size - 1) / span;
    const float ox = x + (size - 1 - (max_x - min_x) * k) / 2, oy = y + (size - 1 + (max_y - min_y) * k) / 2;
    auto px = [&](float v) { return static_cast<int>(ox + (v - min_x) * k + 0.5f); };
    auto py = [&](float v) { return static_cast<int>(oy - (v - min_y) * k + 0.5f); };
    fill_box(c, x - 2, y - 2, size + 4, size + 4, black);
    for (std::size_t i = 0; i + 3 < walls.size(); i += 4)
        draw_line(c, px(walls[i]), py(walls[i + 1]), px(walls[i + 2]), py(walls[i + 3]), grey);
    fill_box(c, px(0) - 1, py(1) - 1, 3, 3, yellow);
}

}   // namespace

int menu_line_at(const MenuModel& menu, int y) {
    int line = (y - first_line_y(menu) + 3) / line_step(menu);
    if (y < first_line_y(menu) - 3 || line >= static_cast<int>(menu.lines().size())) return -1;
    return line;
}

void draw_menu(const MenuModel& menu, const MenuBackdrop& backdrop, MenuPicture& out) {
    lay_backdrop(backdrop, out);
    TextCanvas c{out.pixels, 320, 200};
    const bool main_page = menu.page() == MenuPage::main;
    draw_text_centred(c, 160, main_page ? 12 : 16, menu.title(), main_page ? yellow : white, main_page ? 3 : 2, black);
    std::vector<MenuModel::Line> lines = menu.lines();
    const bool controls = menu.page() == MenuPage::controls;
    int y = first_line_y(menu);
    for (std::size_t i = 0; i < lines.size(); ++i, y += line_step(menu)) {
        const bool chosen = static_cast<int>(i) == menu.selected();
        const std::uint8_t ink = chosen ? yellow : white;
        if (controls) {   // the control, its keys, its controller's buttons
            if (chosen) fill_box(c, 6, y - 3, 308, 14, dark_grey);
            draw_text(c, 8, y, (chosen ? ">" : " ") + lines[i].label, ink, 1, black);
            draw_text(c, 112, y, lines[i].value.substr(0, 12), ink, 1, black);
            draw_text(c, 216, y, lines[i].pad.substr(0, 13), chosen ? yellow : cyan, 1, black);
            continue;
        }
        if (menu.page() == MenuPage::world) {   // rank and player, the time at the right
            if (chosen) fill_box(c, 16, y - 3, 288, line_step(menu), dark_grey);
            draw_text(c, 24, y, (chosen ? "> " : "  ") + lines[i].label.substr(0, 20), ink, 1, black);
            draw_text(c, 296 - text_width(lines[i].value.substr(0, 10)), y, lines[i].value.substr(0, 10), ink, 1,
                      black);
            continue;
        }
        if (chosen) fill_box(c, 56, y - 3, 208, line_step(menu), dark_grey);
        // Both prefixes are two characters long, so a label does not shift when it is chosen.
        draw_text(c, 64, y, (chosen ? "> " : "  ") + lines[i].label, ink, 1, black);
        if (!lines[i].value.empty()) {
            std::string value = chosen ? "< " + lines[i].value + " >" : lines[i].value;
            if (value.size() > 16) value = value.substr(0, 16);
            draw_text(c, 256 - text_width(value), y, value, ink, 1, black);
        }
    }
    if (controls) {
        draw_text_centred(c, 160, 164, "PAUSE KEY PAUSES  ALT+ENTER FULLSCREEN", grey, 1, black);
        draw_text_centred(c, 160, 175, "F12 SCREENSHOT  STICK STEERS", grey, 1, black);
    }
    if (main_page) {
        const MenuTrack& t = menu.track();
        std::string description = t.description.empty() ? t.name : t.description;
        if (description.size() > 38) description = description.substr(0, 38);
        draw_text_centred(c, 160, 160, description, cyan, 1, black);
        draw_plan(c, 270, 50, 44, t.plan);
        draw_text_centred(c, 160, 172, "BEST LAP " + (t.best.empty() ? std::string("-:--.--") : t.best), grey, 1,
                          black);
    }
    if (menu.page() == MenuPage::world) {
        draw_text_centred(c, 160, 34, menu.track().name, cyan, 1, black);
        int at = 160;
        // Two lines at most, at 160 and 170; a third would come at 180, too near the help at 189.
        for (const std::string& line : message_lines(menu.world_message()))
            if (at <= 178) draw_text_centred(c, 160, at, line, white, 1, black), at += 10;
    }
    // Waiting is asked before controls, because the wait happens on the Controls page and would
    // otherwise show that page's usual help.
    const char* help = menu.page() == MenuPage::world ? "ENTER RACES THE LAP  ESC BACK"
                       : main_page                    ? "ENTER RACE  ARROWS CHOOSE  ESC QUIT"
                       : menu.waiting_for_key()       ? "PRESS THE NEW KEY OR BUTTON, ESC KEEPS"
                       : controls                     ? "ENTER REBINDS  ESC BACK"
                                                      : "ENTER CHANGE  ESC BACK";
    draw_text_centred(c, 160, 189, help, grey, 1, black);
}

// Room for 12 lines, at y 50 to 171; more are dropped, and a line is cut at 38 characters, not
// wrapped, so the caller breaks up long text.
void draw_message(const std::string& title, const std::vector<std::string>& lines, const std::string& help,
                  const MenuBackdrop& backdrop, MenuPicture& out) {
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

// Changes the pixels in place, so it needs a freshly drawn frame: dimming the same one twice
// darkens it twice. Rows must follow one another without padding. It sets no palette, so the
// lettering takes colours 0, 14 and 15 from the race's own. Sizes grow with the height: 200 gives
// a unit of 1, 480 gives 2.
void draw_over_race(std::uint8_t* pixels, int width, int height, const std::uint8_t (*dac)[3], bool dim,
                    const std::string& title, const std::vector<std::string>& items, int selected) {
    TextCanvas c{pixels, width, height};
    const int unit = height / 200 > 1 ? height / 200 : 1;
    if (dim) {
        std::uint8_t map[256];
        dim_map(dac, map);
        for (long i = 0, n = static_cast<long>(width) * height; i < n; ++i) pixels[i] = map[pixels[i]];
    }
    const int cx = width / 2;
    if (items.empty() && !dim) {   // the countdown: big, in the middle
        draw_text_centred(c, cx, height / 2 - 24 * unit, title, yellow, 6 * unit, black);
        return;
    }
    // Centres title and items as one block: 3 items at height 200 make 70, so the title is at 65
    // and the items at 95, 109 and 123.
    int y = height / 2 - (static_cast<int>(items.size()) * 14 + 28) * unit / 2;
    draw_text_centred(c, cx, y, title, yellow, 2 * unit, black);
    y += 30 * unit;
    for (std::size_t i = 0; i < items.size(); ++i, y += 14 * unit) {
        const bool chosen = static_cast<int>(i) == selected;
        // The two spaces at the end balance the two characters in front, keeping the item's own
        // text centred.
        draw_text_centred(c, cx, y, (chosen ? "> " : "  ") + items[i] + "  ", chosen ? yellow : white, unit, black);
    }
}
