# Sourced by the pinned drives, which run once per ray kernel: ray_kernels
# HOVERPAD [RUNNER...] prints the kernels the processor that runs HOVERPAD
# has, one a line (auto, grid, reference and portable everywhere; sse2 and
# avx2 for an x86-64 binary where /proc/cpuinfo lists them), after checking
# that the binary takes exactly those in HOVERPAD_RAY_KERNEL, and that it
# refuses an unknown name before the game starts. RUNNER is what runs the
# binary (qemu-aarch64 -L /usr/aarch64-linux-gnu for a cross build): the
# binary's own CPU decides then, not the host's /proc/cpuinfo. A
# disagreement is a line on standard error and status 1.
ray_kernels() {
  local bin=$1 k flags wrong=0 out status
  shift
  # The ELF header's machine, bytes 18 and 19: 3e 00 is x86-64.
  if [[ $(od -An -tx1 -j18 -N2 "$bin" 2>/dev/null | tr -d ' ') == 3e00 ]]; then
    flags=$(grep -m1 '^flags' /proc/cpuinfo 2>/dev/null)
  fi
  for k in auto grid reference portable sse2 avx2; do
    local expected=yes
    case $k in sse2 | avx2) [[ " ${flags:-} " == *" $k "* ]] || expected=no ;; esac
    local takes=yes
    HOVERPAD_RAY_KERNEL=$k "$@" "$bin" --version > /dev/null 2>&1 || takes=no
    if [[ $takes != "$expected" ]]; then
      echo "HOVERPAD_RAY_KERNEL=$k: the binary says $takes, the processor's flags say $expected" >&2
      wrong=1
    elif [[ $takes == yes ]]; then
      echo "$k"
    fi
  done
  out=$(HOVERPAD_RAY_KERNEL=fastest "$@" "$bin" --headless --frames 1 2>&1)
  status=$?
  if [[ $status -ne 2 || $out != "hoverpad: HOVERPAD_RAY_KERNEL=fastest: no such ray kernel (auto, grid, reference, portable, sse2 or avx2)" ]]; then
    echo "an unknown kernel: status $status, said: $out" >&2
    wrong=1
  fi
  return $wrong
}
