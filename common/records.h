// The plain records that the layers hand each other: the frame's pixels,
// textures cut from pictures, the track's walls, points and the camera.
#pragma once
#include <cstdint>

struct Colour {   // one palette register, 6 bits a component in use
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

struct Texture {   // width x height bytes, row-major, no gaps
    std::int16_t width;
    std::int16_t height;
    std::uint8_t* pixels;
};

struct Wall {   // a straight segment of the plan
    double x1, y1, x2, y2;
    double slope, intercept;   // y = slope * x + intercept; only when x2 != x1
    Texture* tex;
};

struct Point {
    double x, y;
};

struct Camera {
    double x, y;
    double heading;   // degrees; 0 looks along +y, 90 along +x
};
