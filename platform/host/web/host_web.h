// The host in a web page (WebAssembly): the picture goes to the page's
// canvas, composed through the run's frame hooks as the window's presenter
// composes it (--detail, --widescreen, --hud, the ghost), at the canvas's
// shape; keys come from the page's key events (by KeyboardEvent.code) and
// its touch controls, the tick from the browser's clock, the wait asleep so
// that the page stays live and an idle tab costs next to nothing. --smooth
// shows a picture between game frames at each animation frame of the
// browser (the display's rate); --show-fps puts the counts in the corner.
// With --headless (the page's keys= or frames=) the bare PC's virtual clock
// drives instead, as fast as the page runs, the page's keys are left out and
// each game frame's picture is composed as --dump composes it, so that the
// page's digests are the native dump's. With --timedemo (the page's
// timedemo, with keys=) it is the headless host itself: uncapped, nothing
// drawn, the frames timed. The page's side is page/hoverpad-page.js.
#pragma once
#include <memory>

#include "platform/host/present/frame_hook.h"
#include "platform/host/run/options.h"
#include "platform/pc/host.h"

std::unique_ptr<Host> make_web_host(const Options& options, const FrameHooks& hooks);
