// The far heap: where the pixel blocks of textures and hoverpad frames come
// from. farmalloc gives a block or a null pointer, farfree gives it back
// (null is allowed), farcoreleft says how many bytes the process can still
// sensibly have, as an unsigned 32-bit count.
//
// Tests make allocations fail on purpose with far_heap_fail_after, so the
// out-of-memory paths run without exhausting the machine.
#pragma once

void* farmalloc(unsigned long n);
void farfree(void* block);
unsigned long farcoreleft();

// The next n allocations succeed, every one after them fails (n >= 0);
// far_heap_reset lets every allocation through again.
void far_heap_fail_after(int n);
void far_heap_reset();
// Blocks handed out and not yet given back.
long far_heap_blocks_in_use();
