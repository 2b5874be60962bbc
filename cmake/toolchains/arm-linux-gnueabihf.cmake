# armhf: Debian's g++-arm-linux-gnueabihf, under qemu-arm.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CONTO_TRIPLET arm-linux-gnueabihf)
set(CONTO_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
