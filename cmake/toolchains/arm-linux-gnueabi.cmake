# The soft-float ABI.
set(CMAKE_SYSTEM_PROCESSOR armv5te)
set(CONTO_TRIPLET arm-linux-gnueabi)
set(CONTO_DEBIAN_ARCH armel)
set(CONTO_PACKAGES g++-arm-linux-gnueabi qemu-user)
set(CONTO_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/../linux-cross.cmake)
