// The host in a web page (WebAssembly): the picture goes to the page's
// canvas, keys come from the page's key events (by KeyboardEvent.code) and
// the tick from the browser's clock, the wait asleep so that the page stays
// live and an idle tab costs next to nothing. With --headless (the page's
// keys= or frames=) the headless host's virtual clock and key script drive
// instead, as fast as the page runs, and every frame's digest goes to the
// page as well. The page's side is page/hoverpad-page.js.
#pragma once
#include <memory>
#include <vector>

#include "platform/host/key_script.h"
#include "platform/host/options.h"
#include "platform/pc/host.h"

std::unique_ptr<Host> make_web_host(const Options& options, std::vector<KeyEvent> keys);
