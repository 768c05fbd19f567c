# The cross build for aarch64 (scripts/cross aarch64).
set(HOVERPAD_CROSS_ARCH aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
