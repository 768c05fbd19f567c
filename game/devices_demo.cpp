#include "game/devices_demo.h"

#include <cstdint>
#include <cstdio>

#include "display/primitives.h"
#include "display/video.h"
#include "input/devices.h"
#include "input/keyboard.h"
#include "platform/pc/pc.h"

namespace {

// Default VGA palette entries.
constexpr std::int16_t black = 0, light_red = 12, light_green = 10, yellow = 14, white = 15, grey_ramp = 16,
                       rainbow = 32;
constexpr int rainbow_size = 24;

// The picture keeps to rows 0-143; the text takes the console rows below.
constexpr int picture_bottom = 143;
constexpr int text_row = 19;

constexpr std::uint8_t key_1 = 0x02, key_2 = 0x03, key_3 = 0x04;

struct Demo {
    Joystick joystick{};
    Mouse mouse{};
    int cursor_x = 160, cursor_y = 72;   // moved by the mouse's motion counts
    std::uint32_t divisor = 65536;
    unsigned frame = 0;
};

int clamp(int v, int low, int high) { return v < low ? low : v > high ? high : v; }

std::int16_t s16(int v) { return static_cast<std::int16_t>(v); }

void outline(int x1, int y1, int x2, int y2, std::int16_t colour) {
    H_Line(s16(x1), s16(x2), s16(y1), colour);
    H_Line(s16(x1), s16(x2), s16(y2), colour);
    Bline(s16(x1), s16(y1), s16(x1), s16(y2), colour);
    Bline(s16(x2), s16(y1), s16(x2), s16(y2), colour);
}

// A lit box for a pressed button, an outline for one that is up.
void button(int x, int y, bool pressed) {
    if (pressed) drawfillbox(s16(x), s16(y + 9), s16(x + 9), s16(y), light_green);
    else outline(x, y, x + 9, y + 9, white);
}

// Lines from one centre to the edge of a square: both branches of Bline in
// every direction, the colours turning with the frame.
void draw_fan(const Demo& d) {
    const int cx = 52, cy = 62, r = 48;
    int i = 0;
    for (int t = -r; t < r; t += 8, ++i) {
        const int ends[4][2] = {{cx + t, cy - r}, {cx + r, cy + t}, {cx - t, cy + r}, {cx - r, cy - t}};
        for (int k = 0; k < 4; ++k) {
            std::int16_t colour = s16(rainbow + (i + 3 * k + static_cast<int>(d.frame)) % rainbow_size);
            Bline(s16(cx), s16(cy), s16(ends[k][0]), s16(ends[k][1]), colour);
        }
    }
}

// Filled boxes given by their corners in every order, one of them moving.
void draw_boxes(const Demo& d) {
    drawfillbox(150, 50, 110, 14, rainbow + 0);   // bottom right, top left
    drawfillbox(130, 60, 170, 30, rainbow + 8);   // bottom left, top right
    drawfillbox(195, 20, 160, 45, rainbow + 16);   // top right, bottom left
    int step = static_cast<int>(d.frame % 120);
    int x = 110 + (step < 60 ? step : 120 - step);
    drawfillbox(s16(x + 25), s16(64), s16(x), s16(56), white);
}

// A triangle of horizontal runs, one block fill a row, and a field of pixels.
void draw_runs_and_pixels(const Demo& d) {
    for (int i = 0; i <= 36; ++i) H_Line(s16(152 - i), s16(152 + i), s16(70 + i), s16(grey_ramp + i % 16));
    for (int y = 114; y <= picture_bottom; y += 3)
        for (int x = (y / 3) % 2; x < 200; x += 4)
            Plot_Pixel_Fast(s16(x), s16(y), s16(rainbow + (x / 4 + y / 3 + static_cast<int>(d.frame)) % rainbow_size));
}

// The game port: both sticks in one square (a PC read about 0 to 255 on
// each axis), and the four buttons.
void draw_joystick(const Demo& d) {
    const Joystick& j = d.joystick;
    const int left = 220, top = 14, size = 66;
    outline(left - 1, top - 1, left + size, top + size, white);
    auto mark = [&](std::uint16_t ax, std::uint16_t ay, std::int16_t colour) {
        int x = left + clamp(ax, 0, 255) / 4, y = top + clamp(ay, 0, 255) / 4;
        drawfillbox(s16(x), s16(y), s16(x + 1), s16(y + 1), colour);
    };
    mark(j.stick_b_x, j.stick_b_y, light_red);
    mark(j.stick_a_x, j.stick_a_y, yellow);
    button(220, 88, j.button_1 != 0);
    button(234, 88, j.button_2 != 0);
    button(248, 88, j.button_3 != 0);
    button(262, 88, j.button_4 != 0);
}

// The mouse: left, right and middle buttons, and a cross it moves.
void draw_mouse(const Demo& d) {
    button(220, 104, (d.mouse.buttons & 1) != 0);
    button(234, 104, (d.mouse.buttons & 2) != 0);
    button(248, 104, (d.mouse.buttons & 4) != 0);
    for (int k = -3; k <= 3; ++k) {
        Plot_Pixel_Fast(s16(d.cursor_x + k), s16(d.cursor_y), white);
        Plot_Pixel_Fast(s16(d.cursor_x), s16(d.cursor_y + k), white);
    }
}

void read_devices(Demo& d) {
    get_joystick_info(&d.joystick);
    get_mouse_info(&d.mouse);
    d.cursor_x = clamp(d.cursor_x + d.mouse.motion_x, 3, 316);
    d.cursor_y = clamp(d.cursor_y + d.mouse.motion_y, 3, picture_bottom - 3);
}

void set_rate(Demo& d, std::uint32_t divisor) {
    if (divisor == d.divisor) return;
    d.divisor = divisor;
    Change_Timer(static_cast<std::uint16_t>(divisor & 0xFFFF));   // 65,536 goes as 0
}

// The BIOS draws straight into video memory, so the text goes on after the
// frame has been copied there; it goes on the screen only, not to standard
// output, which would fill with five lines a tick.
void print_records(const Demo& d) {
    const Joystick& j = d.joystick;
    const Mouse& m = d.mouse;
    char text[256];
    std::snprintf(text, sizeof text,
                  "JOYSTICK b1 %02X b2 %02X b3 %02X b4 %02X\n"
                  "  ax %5u ay %5u bx %5u by %5u\n"
                  "MOUSE buttons %04X dx %6d dy %6d\n"
                  "TIMER %5.1f ticks/s (keys 1 2 3)\n"
                  "Esc ends\n",
                  unsigned{j.button_1}, unsigned{j.button_2}, unsigned{j.button_3}, unsigned{j.button_4},
                  unsigned{j.stick_a_x}, unsigned{j.stick_a_y}, unsigned{j.stick_b_x}, unsigned{j.stick_b_y},
                  unsigned{m.buttons}, int{m.motion_x}, int{m.motion_y}, 1193182.0 / d.divisor);
    pc_gotoxy(1, text_row);
    pc_bios_teletype(text);
}

std::uint16_t tick_word() { return pc_read_word(pc_tick_count_address); }

}   // namespace

int devices_demo() {
    Demo d;
    pc_printf("Drawing primitives, joystick and mouse: Esc ends\n");
    Set_Video_Mode(0x13);
    Install_Keyboard();

    // As the game's frame loop: the keys are read during the frame, the
    // frame in which Esc was seen is still shown, then the tick is awaited.
    bool quit = false;
    while (!quit) {
        std::uint16_t start_tick = tick_word();
        quit = key_table[key_esc] != 0;
        if (key_table[key_1]) set_rate(d, 65536);
        if (key_table[key_2]) set_rate(d, 32768);
        if (key_table[key_3]) set_rate(d, 16384);
        read_devices(d);

        Fill_Screen(black);
        draw_fan(d);
        draw_boxes(d);
        draw_runs_and_pixels(d);
        draw_joystick(d);
        draw_mouse(d);
        Double2Video();
        print_records(d);

        while (static_cast<std::int16_t>(tick_word() - start_tick) == 0) {}
        ++d.frame;
    }

    set_rate(d, 65536);
    Delete_Keyboard();
    Set_Video_Mode(3);
    return 0;
}
