// The extra views of the game (--detail, --widescreen, --smooth): a frame
// hook that keeps the player of the last two game frames and draws the view
// between them, sharper and wider, for the host to show and dump. The game
// goes on drawing its own frame; nothing of it changes.
#pragma once
#include <memory>

#include "game/game.h"
#include "platform/host/present/frame_hook.h"

class Run;

// The hook for detail 1 to 8, with or without widescreen; game must outlive it.
std::unique_ptr<FrameHook> make_view_hook(const Game* game, int detail, bool widescreen);

// Adds the hook to the run when its options ask for a view other than the
// game's own; game must outlive the run's hooks.
void add_views(const Game* game, Run& run);
