# Linux on IBM Z: big-endian, so the board's little-endian records are decoded on a
# processor that reads its own numbers the other way round.
set(VANTLE_CROSS_TRIPLE s390x-linux-gnu)
set(VANTLE_CROSS_PROCESSOR s390x)
set(VANTLE_QEMU_NAME qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
