# armel, soft-float ABI: Debian's g++-arm-linux-gnueabi, under qemu-arm.
set(CMAKE_SYSTEM_PROCESSOR armv5te)
set(CONTO_TRIPLET arm-linux-gnueabi)
set(CONTO_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
