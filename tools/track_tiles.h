// The wall tiles of the installed tracks, 64x64 each with their top-left
// corner at (ox, oy), drawn like the default tiles (tools/content_art.h):
// row 0 is the top of the wall and columns wrap from 63 back to 0.
#pragma once
#include "content_art.h"

// speedway: concrete barrier with a sponsor band, a wall of tyres, an advert board
void concrete_tile(Picture& p, int ox, int oy);
void tyre_tile(Picture& p, int ox, int oy);
void advert_tile(Picture& p, int ox, int oy);
// docklands: corrugated warehouse sheds, a steel crash barrier, red and white kerb blocks
void warehouse_tile(Picture& p, int ox, int oy);
void armco_tile(Picture& p, int ox, int oy);
void kerb_tile(Picture& p, int ox, int oy);
// moorland: a dry-stone wall, a hedge, a red and white post
void drystone_tile(Picture& p, int ox, int oy);
void hedge_tile(Picture& p, int ox, int oy);
void post_tile(Picture& p, int ox, int oy);
// crossover: a neon grid, a tower block at night
void neon_tile(Picture& p, int ox, int oy);
void tower_tile(Picture& p, int ox, int oy);
