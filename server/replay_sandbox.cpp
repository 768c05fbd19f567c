#include "server/replay_sandbox.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#define REPLAY_SANDBOX_ARCH AUDIT_ARCH_X86_64
#elif defined(__aarch64__)
#define REPLAY_SANDBOX_ARCH AUDIT_ARCH_AARCH64
#endif
#ifndef __NR_fchmodat2
#define __NR_fchmodat2 452   // the same number on every architecture
#endif

namespace {

#ifdef REPLAY_SANDBOX_ARCH

// The calls refused outright. Each is named where the architecture has it
// (AArch64 has only the *at forms of the file calls).
const long refused[] = {
#define R(name) __NR_##name,
#ifdef __NR_creat
    R(creat)
#endif
#ifdef __NR_link
        R(link)
#endif
#ifdef __NR_unlink
            R(unlink)
#endif
#ifdef __NR_rename
                R(rename)
#endif
#ifdef __NR_mkdir
                    R(mkdir)
#endif
#ifdef __NR_rmdir
                        R(rmdir)
#endif
#ifdef __NR_symlink
                            R(symlink)
#endif
#ifdef __NR_mknod
                                R(mknod)
#endif
#ifdef __NR_chmod
                                    R(chmod)
#endif
#ifdef __NR_chown
                                        R(chown)
#endif
#ifdef __NR_lchown
                                            R(lchown)
#endif
#ifdef __NR_utime
                                                R(utime)
#endif
#ifdef __NR_utimes
                                                    R(utimes)
#endif
#ifdef __NR_futimesat
                                                        R(futimesat)
#endif
#ifdef __NR_fork
                                                            R(fork)
#endif
#ifdef __NR_vfork
                                                                R(vfork)
#endif
#ifdef __NR_tkill
                                                                    R(tkill)
#endif
    // Files: made, linked, removed, renamed, given modes, owners or times, cut.
    R(linkat) R(unlinkat) R(renameat) R(renameat2) R(mkdirat) R(symlinkat) R(mknodat) R(fchmod) R(fchmodat) R(fchmodat2)
        R(fchown) R(fchownat) R(truncate) R(ftruncate) R(fallocate) R(utimensat) R(setxattr) R(lsetxattr) R(fsetxattr)
            R(removexattr) R(lremovexattr) R(fremovexattr) R(open_by_handle_at) R(name_to_handle_at)
    // Programs, sockets, other processes, the terminal.
    R(execve) R(execveat) R(socket) R(socketpair) R(connect) R(bind) R(listen) R(accept) R(accept4) R(ptrace)
        R(process_vm_readv) R(process_vm_writev) R(rt_sigqueueinfo) R(rt_tgsigqueueinfo) R(pidfd_open)
            R(pidfd_send_signal) R(pidfd_getfd) R(ioctl) R(setuid) R(setgid) R(setreuid) R(setregid) R(setresuid)
                R(setresgid) R(setgroups)
    // The kernel's other ways out.
    R(io_uring_setup) R(io_uring_enter) R(io_uring_register) R(mount) R(umount2) R(pivot_root) R(chroot) R(move_mount)
        R(open_tree) R(fsopen) R(fsconfig) R(fsmount) R(fspick) R(swapon) R(swapoff) R(reboot) R(sethostname)
            R(setdomainname) R(init_module) R(finit_module) R(delete_module) R(kexec_load) R(bpf) R(perf_event_open)
                R(userfaultfd) R(fanotify_init) R(add_key) R(request_key) R(keyctl) R(acct) R(quotactl) R(unshare)
                    R(setns) R(shmget) R(msgget) R(semget) R(mq_open) R(memfd_secret)
#undef R
};

constexpr std::uint32_t arg_low(int n) {
    return static_cast<std::uint32_t>(offsetof(seccomp_data, args) + 8 * n);   // little-endian
}

struct Filter {
    std::vector<sock_filter> code;
    void add(std::uint16_t op, std::uint32_t k, std::uint8_t jt = 0, std::uint8_t jf = 0) {
        code.push_back(sock_filter{op, jt, jf, k});
    }
    void answer(std::uint32_t action) { add(BPF_RET | BPF_K, action); }
    void load_number() { add(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)); }
    // Call `nr` goes on only where (argument `arg` & mask) is 0 (or, with
    // equal, where the argument is `value`); else it fails with error.
    void on_argument(long nr, int arg, std::uint32_t mask, std::uint32_t error, bool equal = false,
                     std::uint32_t value = 0) {
        add(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(nr), 0, 4);
        add(BPF_LD | BPF_W | BPF_ABS, arg_low(arg));
        if (equal) add(BPF_JMP | BPF_JEQ | BPF_K, value, 1, 0);
        else add(BPF_JMP | BPF_JSET | BPF_K, mask, 0, 1);
        answer(SECCOMP_RET_ERRNO | error);
        answer(SECCOMP_RET_ALLOW);
    }
};

#endif

}   // namespace

bool close_replay_sandbox(std::string& why) {
#ifndef REPLAY_SANDBOX_ARCH
    why = "no system call filter for this architecture";
    return false;
#else
    const std::uint32_t own = static_cast<std::uint32_t>(getpid());
    Filter f;
    f.add(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch));
    f.add(BPF_JMP | BPF_JEQ | BPF_K, REPLAY_SANDBOX_ARCH, 1, 0);
    f.answer(SECCOMP_RET_KILL_PROCESS);
    f.load_number();
#if defined(__x86_64__)
    // The x32 numbering of the same calls.
    f.add(BPF_JMP | BPF_JGE | BPF_K, 0x40000000u, 0, 1);
    f.answer(SECCOMP_RET_ERRNO | EPERM);
#endif
    for (long nr : refused) {
        f.add(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(nr), 0, 1);
        f.answer(SECCOMP_RET_ERRNO | EPERM);
    }
    // Arguments a filter cannot read (in memory): the C library falls back
    // to the calls checked below.
    for (long nr : {long{__NR_clone3}, long{__NR_openat2}}) {
        f.add(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(nr), 0, 1);
        f.answer(SECCOMP_RET_ERRNO | ENOSYS);
    }
    // Files are opened to be read only.
    const std::uint32_t writing = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND;
#ifdef __NR_open
    f.on_argument(__NR_open, 1, writing, EPERM);
#endif
    f.on_argument(__NR_openat, 2, writing, EPERM);
    // Threads, never processes; signals to itself only; its own limits only.
    f.add(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone, 0, 4);
    f.add(BPF_LD | BPF_W | BPF_ABS, arg_low(0));
    f.add(BPF_JMP | BPF_JSET | BPF_K, CLONE_THREAD, 1, 0);
    f.answer(SECCOMP_RET_ERRNO | EPERM);
    f.answer(SECCOMP_RET_ALLOW);
    // (A call that is not the one an on_argument looks at leaves its number loaded.)
    f.load_number();
    f.on_argument(__NR_kill, 0, 0, EPERM, true, own);
    f.on_argument(__NR_tgkill, 0, 0, EPERM, true, own);
    f.on_argument(__NR_prlimit64, 0, 0, EPERM, true, 0);
    f.answer(SECCOMP_RET_ALLOW);

    sock_fprog program{static_cast<unsigned short>(f.code.size()), f.code.data()};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        syscall(__NR_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) != 0) {
        why = std::string("the system call filter was refused: ") + std::strerror(errno);
        return false;
    }
    return true;
#endif
}
