// Without a display the game says which one it looked for and what to do.
#include <gtest/gtest.h>

#include "platform/host/present/window_failure.h"

namespace {

TEST(NoDisplay, SaysWhatIsMissingAndThatHeadlessExists) {
    struct Case {
        const char *display, *wayland;
        std::string said;
    };
    // A null and an empty DISPLAY must give the same sentence. With DISPLAY null, a Wayland name
    // selects the Wayland message instead. The reason passed in appears where a display is named;
    // the first two rows leave it out.
    const Case cases[] = {
        {nullptr, nullptr,
         "cannot open a window: DISPLAY is not set, so there is no display to show one on; start the "
         "game in a desktop session, or use --headless to run without a window"},
        {"", nullptr,
         "cannot open a window: DISPLAY is not set, so there is no display to show one on; start the "
         "game in a desktop session, or use --headless to run without a window"},
        {":7", nullptr,
         "cannot open a window: the X display DISPLAY=:7 cannot be reached (x11 not available); check "
         "that its X server runs and lets you in, or use --headless to run without a window"},
        {nullptr, "wayland-0",
         "cannot open a window: the Wayland display WAYLAND_DISPLAY=wayland-0 cannot be reached (x11 "
         "not available); check that its compositor runs, or use --headless to run without a window"},
    };
    // The whole sentence is compared, so new wording has to be entered here too. The reason is the
    // same in each row.
    for (const Case& c : cases) EXPECT_EQ(no_display_message(c.display, c.wayland, "x11 not available"), c.said);
}

}   // namespace
