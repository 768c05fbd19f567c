// When the X server goes away under the window, Xlib calls its I/O error
// handler, whose default prints two lines and exits 1. This handler says
// it in one line ("hoverpad: lost the connection to the X server"), leaves
// the run's outputs whole up to the last frame shown (run/lost_host.h), and
// exits 1 the same way. Installed only where SDL has loaded Xlib.
#pragma once

void report_lost_x11_connection();
