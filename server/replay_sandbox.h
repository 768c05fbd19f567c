// What a replay worker may still do once it replays untrusted demos: read
// files, and write to the descriptors it holds. A seccomp filter makes
// every call that would make, write, truncate, remove, rename or re-mode a
// file, start a program, make a process (threads only), open a socket,
// signal or trace another process, or reach the kernel's other ways out
// (ioctl, io_uring, mounts, keys, BPF) fail with EPERM. A system call of
// another architecture's numbering ends the process.
#pragma once
#include <string>

// Installs the filter on the calling process (for good: it cannot be
// lifted, and it is kept across fork). False, with the reason, where the
// kernel refuses it or the architecture is not one it knows (x86-64,
// AArch64): the worker then runs under its resource limits alone.
bool close_replay_sandbox(std::string& why);
