# Linux on another processor, cross-built with Debian's g++-<triple> and run under QEMU's
# user-mode emulator. The including file sets VANTLE_CROSS_TRIPLE, VANTLE_CROSS_PROCESSOR
# and VANTLE_QEMU_NAME.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${VANTLE_CROSS_PROCESSOR})
# GoogleTest builds with the C compiler as well.
set(CMAKE_C_COMPILER ${VANTLE_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${VANTLE_CROSS_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${VANTLE_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program is linked statically, the tests too, so QEMU needs none of the target's
# libraries to run them.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

find_program(VANTLE_QEMU ${VANTLE_QEMU_NAME} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VANTLE_QEMU})
