# The cross build for s390x (scripts/cross s390x).
set(HOVERPAD_CROSS_ARCH s390x)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
