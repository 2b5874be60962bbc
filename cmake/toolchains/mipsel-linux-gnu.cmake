set(CMAKE_SYSTEM_PROCESSOR mipsel)
set(CONTO_TRIPLET mipsel-linux-gnu)
set(CONTO_MACHINE ELF32, little endian, MIPS R3000)
set(CONTO_DEBIAN_ARCH mipsel)
set(CONTO_PACKAGES g++-mipsel-linux-gnu qemu-user)
set(CONTO_QEMU qemu-mipsel)
# Static, not static-pie: Debian 12's libc6-dev for mipsel has no rcrt1.o.
set(CONTO_STATIC_PIE OFF)
include(${CMAKE_CURRENT_LIST_DIR}/../linux-cross.cmake)
