/*
 * Holds the static frame behind double_buffer and passes mode switches on to the pc layer, which
 * Double2Video also tells once each copy is complete.
 */
#include "display/video.h"

#include <cstring>

#include "platform/pc/pc.h"

namespace {
std::uint8_t frame[frame_size];
}

std::uint8_t* double_buffer = frame;
std::uint8_t* video_buffer = pc_video_memory;

std::uint16_t Set_Video_Mode(std::int16_t mode) { return pc_set_video_mode(static_cast<std::uint8_t>(mode & 0xFF)); }

void Fill_Screen(std::int16_t colour) { std::memset(double_buffer, colour & 0xFF, frame_size); }

void Double2Video() {
    std::memcpy(video_buffer, double_buffer, frame_size);
    pc_frame_shown();
}
