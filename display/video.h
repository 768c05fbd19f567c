// The off-screen frame and the screen: all drawing goes into double_buffer
// (320 x 200 palette indices, pixel (x, y) at y * 320 + x); Double2Video
// copies it whole to video memory once a frame.
#pragma once
#include <cstdint>

constexpr int screen_width = 320;
constexpr int screen_height = 200;
constexpr unsigned frame_size = 64000;

extern std::uint8_t* double_buffer;   // 64,000 bytes for the whole run, starts all 0
extern std::uint8_t* video_buffer;   // the video memory at A000:0000

// Switches the video mode (low byte of mode); returns the service's word.
std::uint16_t Set_Video_Mode(std::int16_t mode);

// Stores the low byte of colour into every byte of the frame.
void Fill_Screen(std::int16_t colour);

// Copies the frame to video memory, and so to the screen.
void Double2Video();
