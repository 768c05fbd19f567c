# Cross-building for another Linux CPU with Debian's cross compiler
# (scripts/cross, which names this file through cmake/cross-ARCH.cmake):
# HOVERPAD_CROSS_ARCH is the CPU as Debian's cross triplets name it
# (aarch64, s390x), HOVERPAD_CROSS_LIBS the directory the target's libpng
# and zlib are unpacked in. Those two are linked in whole (.a), so the
# binary runs under qemu-ARCH -L /usr/ARCH-linux-gnu with nothing but the
# cross compiler's own libraries.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${HOVERPAD_CROSS_ARCH})
set(CMAKE_CXX_COMPILER ${HOVERPAD_CROSS_ARCH}-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${HOVERPAD_CROSS_ARCH}-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${HOVERPAD_CROSS_ARCH} -L /usr/${HOVERPAD_CROSS_ARCH}-linux-gnu)

# Libraries, headers and packages from the target's directories only, never
# the host's; programs (cmake's own tools) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${HOVERPAD_CROSS_ARCH}-linux-gnu ${HOVERPAD_CROSS_LIBS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
