set(CMAKE_SYSTEM_PROCESSOR mips64)
set(CONTO_TRIPLET mips64el-linux-gnuabi64)
set(CONTO_MACHINE ELF64, little endian, MIPS R3000)
set(CONTO_DEBIAN_ARCH mips64el)
set(CONTO_PACKAGES g++-mips64el-linux-gnuabi64 qemu-user)
set(CONTO_QEMU qemu-mips64el)
# Static, not static-pie: Debian 12's libc6-dev for mips64el has no rcrt1.o.
set(CONTO_STATIC_PIE OFF)
include(${CMAKE_CURRENT_LIST_DIR}/../linux-cross.cmake)
