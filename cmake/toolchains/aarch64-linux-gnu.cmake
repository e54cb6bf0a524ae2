# Linux on 64-bit ARM (a Raspberry Pi 3 or later, most ARM servers).
set(VANTLE_CROSS_TRIPLE aarch64-linux-gnu)
set(VANTLE_CROSS_PROCESSOR aarch64)
set(VANTLE_QEMU_NAME qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
