// The host in a web page (WebAssembly): the picture goes to the page's
// canvas, keys come from the page's key events (by KeyboardEvent.code) and
// the tick from the browser's clock, the wait asleep so that the page stays
// live and an idle tab costs next to nothing. With --headless (the page's
// keys= or frames=) the bare PC's virtual clock drives instead, as fast as
// the page runs, and the page's keys are left out: a key script and
// --frames come in through the ScriptedHost around it, as for every host.
// With --timedemo (the page's timedemo, with keys=) it is the headless host
// itself: uncapped, nothing drawn, the frames timed.
// The page's side is page/hoverpad-page.js.
#pragma once
#include <memory>

#include "platform/host/run/options.h"
#include "platform/pc/host.h"

std::unique_ptr<Host> make_web_host(const Options& options);
