// The front door's pictures, 320 x 200 palette indices with their DAC as
// the machine's screen is, so a host shows them as it shows the game (the
// window through its presenter, scaled the same): the menu over a darkened
// picture of the track, the results of a race, and the pause, menu and
// countdown drawn over a race's picture of any size. Lettering in the
// console's 8x8 font, in the VGA's own first sixteen colours, which the
// game's palette leaves as they are.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/menu/menu_model.h"

struct MenuPicture {
    std::uint8_t pixels[320 * 200];
    std::uint8_t dac[256][3];   // 6 bits a component
};

// The backdrop of the pictures: a race's last frame and its DAC; without
// one, the game's own sky and ground.
struct MenuBackdrop {
    bool have = false;
    std::uint8_t pixels[320 * 200];
    std::uint8_t dac[256][3];
};

// The line of the menu's page drawn at row y of the picture, or -1.
int menu_line_at(const MenuModel& menu, int y);

void draw_menu(const MenuModel& menu, const MenuBackdrop& backdrop, MenuPicture& out);

// A page of lines under a title (the results, a message), and what a key does there.
void draw_message(const std::string& title, const std::vector<std::string>& lines, const std::string& help,
                  const MenuBackdrop& backdrop, MenuPicture& out);

// Over a race's picture: the palette index nearest each colour at a third
// of its brightness, for dimming under a pause.
void dim_map(const std::uint8_t (*dac)[3], std::uint8_t out[256]);

// What the front door draws over a race's picture (pixels, width x height,
// the game's DAC): a dimmed picture with a title and a list, the item
// `selected` marked (-1: none); or, with dim false, big text alone (the
// countdown).
void draw_over_race(std::uint8_t* pixels, int width, int height, const std::uint8_t (*dac)[3], bool dim,
                    const std::string& title, const std::vector<std::string>& items, int selected);
