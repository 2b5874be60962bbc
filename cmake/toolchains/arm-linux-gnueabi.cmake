# The soft-float ABI.
set(CMAKE_SYSTEM_PROCESSOR armv5te)
set(CONTO_TRIPLET arm-linux-gnueabi)
set(CONTO_MACHINE ELF32, little endian, ARM, soft-float ABI)
set(CONTO_DEBIAN_ARCH armel)
set(CONTO_PACKAGES g++-arm-linux-gnueabi qemu-user)
set(CONTO_QEMU qemu-arm)
# Static, not static-pie: Debian 12's libc6-dev for armel has no rcrt1.o.
set(CONTO_STATIC_PIE OFF)
include(${CMAKE_CURRENT_LIST_DIR}/../linux-cross.cmake)
