// The drawing and device demonstration (hoverpad --devices): every tick it
// draws lines, boxes, runs and pixels with the primitives and shows the
// joystick and mouse records live, until Esc. Keys 1, 2 and 3 set the timer
// to 18.2, 36.4 and 72.8 ticks a second; the standard rate is put back at
// the end. Needs the machine switched on; returns the exit status, 0.
#pragma once

int devices_demo();
